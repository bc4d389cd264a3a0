// The headset's own lighting: its 13 LEDs, its wave, its two reactive
// effects, and the LED output reports that carry the colours to it.
//
// LED 0 stands alone; the reactive band lights seven pairs, (1, 14), (2, 13),
// (3, 12), (4, 11), (5, 10), (6, 9), (7, 8). The headset has no LEDs 13 and
// 14: those entries are never painted, so the first two pairs light LEDs 1
// and 2 alone.
//
// Each step paints one frame from what it is given; none reads a clock, so a
// test drives them frame by frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "lighting/base_effects.h"
#include "lighting/led_color.h"

namespace vandrel::devices::headset {

inline constexpr std::size_t kLedCount = 13;
inline constexpr std::size_t kPairCount = 7;
inline constexpr std::size_t kRingSize = 23;
inline constexpr std::size_t kBandRingSize = 8;  // the band rotates only the first ring bytes
inline constexpr int kSpreadMode = 6;
inline constexpr int kBandMode = 7;

using LedPair = std::array<std::uint8_t, 2>;
extern const std::array<LedPair, kPairCount> kPairs;

// Wave: with the seven-colour flag the counter steps by 1 over 192 and LED i
// shows wheel entry (counter + 1 + 16 i) mod 192 at the brightness level;
// without it the counter steps by 3 over 96 and LED i shows the fixed colour
// at the level x breathing curve[(counter + 10 i) mod 96] / 256.
inline constexpr std::uint8_t kWaveHueStride = 16;
inline constexpr std::uint8_t kWaveCurveStride = 10;
inline constexpr std::uint8_t kWaveCurveStep = 3;
void StepWave(lighting::EffectCounters& counters, const lighting::Look& look, lighting::LedBuffer& leds);

// What the two reactive effects keep from frame to frame: a level per LED,
// the ring of marks that moves through them, and a count of the steps run
// (the marks move every second step).
struct ReactiveState {
    std::array<std::uint8_t, kLedCount> levels{};
    std::array<std::uint8_t, kRingSize> ring{};
    std::uint8_t calls = 0;

    // A fresh start: everything zero, one mark at ring byte 0.
    void Restart();
    // Every LED whose ring byte is marked lights at level 255.
    void LightMarkedLevels();
    // The first `count` ring bytes move by one; up: towards the end, the
    // last of them comes round to byte 0.
    void Rotate(bool up, std::size_t count);
};

// The reactive band (effect 7) over the seven pairs and the reactive spread
// (effect 6) over the single LEDs. Each advances the counter over 192; every
// second call lights the marked levels and rotates the ring (band: the first
// 8 bytes, up when the direction is clear; spread: all of it, up when it is
// set); each group's level decays once with the effect's fading. With the
// seven-colour flag the counter (a byte) moves on by 12 for each group, which
// takes wheel entry counter mod 192, or keeps its first LED's colour while the band is at
// its starting end (level 0 lit with the direction set, level 12 lit with
// it clear); without it the fixed colour. Alpha: the brightness level x the
// group's level / 256.
inline constexpr std::uint8_t kReactiveHueStride = 12;
void StepReactiveBand(lighting::EffectCounters& counters, ReactiveState& state, const lighting::Look& look,
                      lighting::LedBuffer& leds);
void StepReactiveSpread(lighting::EffectCounters& counters, ReactiveState& state, const lighting::Look& look,
                        lighting::LedBuffer& leds);

// --- LED output reports ---------------------------------------------------------
//
// Twelve 17-byte output reports carry one frame: byte 0 the report id 0xFF,
// byte 1 the target (0x22 or 0x44, both get the same values), byte 2 the
// colour page, byte 3 zero, then the page's values: red, green or blue of
// LEDs 0..6 (pages 0xAA, 0xAB, 0xAC, seven values) or of LEDs 7..12 (pages
// 0xAD, 0xAE, 0xAF, six values). A value is channel x alpha / 256, and at
// most 247.
inline constexpr std::size_t kReportSize = 17;
inline constexpr std::size_t kReportCount = 12;
inline constexpr std::uint8_t kReportId = 0xFF;
inline constexpr std::array<std::uint8_t, 2> kTargets{0x22, 0x44};
inline constexpr std::uint8_t kFirstPage = 0xAA;
inline constexpr std::size_t kFirstHalf = 7;     // LEDs 0..6 on pages 0xAA..0xAC
inline constexpr std::size_t kReportValues = 4;  // where the values start
inline constexpr std::uint8_t kTopValue = 247;

using LedReport = std::array<std::uint8_t, kReportSize>;
using LedReports = std::array<LedReport, kReportCount>;

// The reports of a frame given as red, green and blue per LED, already
// scaled by alpha (3 bytes per LED, LED 0 first; LEDs beyond the span are 0),
// in the order the headset takes them: for each channel, target 0x22 then
// 0x44, each first LEDs 0..6 then 7..12.
LedReports BuildLedReports(std::span<const std::uint8_t> scaledRgb);

}  // namespace vandrel::devices::headset
