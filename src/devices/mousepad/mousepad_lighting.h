// The mouse pad's own lighting: its LED layout and its three effects.
//
// LED 0 stands alone; LEDs 1..14 form seven pairs facing each other across
// the pad, which the reactive band lights together:
//   pair 0: 1, 14   pair 2: 3, 12   pair 4: 5, 10   pair 6: 7, 8
//   pair 1: 2, 13   pair 3: 4, 11   pair 5: 6, 9
//
// The reactive effects run over the engine state's levels and ring: a ring
// byte that is set lights the level of the LED at its place, and the ring
// turns by one place every second frame. A new effect starts from a cleared
// state with ring byte 0 set (SeedReactive), so that a mark runs round.
//
// Each function paints one frame from what it is given and reads no clock,
// so a test drives them frame by frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lighting/engine.h"
#include "lighting/led_color.h"

namespace vandrel::devices::mousepad {

inline constexpr std::size_t kLedCount = 15;
inline constexpr std::size_t kPairCount = 7;
inline constexpr std::uint8_t kWaveStride = 7;
inline constexpr std::uint8_t kHueStride = 12;
// The band turns the first eight ring bytes only.
inline constexpr std::size_t kBandRingSize = 8;
// The level whose light holds the colours still while the band or the
// spread comes round (with the direction clear).
inline constexpr std::size_t kLastLed = 14;

using LedPair = std::array<std::uint8_t, 2>;
extern const std::array<LedPair, kPairCount> kLedPairs;

// The reactive state of the pad's effects, besides the engine's counters.
struct ReactiveState {
    bool oddFrame = false;  // the ring turns on every second frame
};

// Levels and ring cleared, ring byte 0 set, the frame count restarted.
void SeedReactive(lighting::EngineState& state, ReactiveState& reactive);

// The wave over single LEDs: LED i shows position (step + 1 + 7i) on the
// colour wheel with the seven-colour flag (192 steps), the fixed colour
// under the 96-step breathing curve without it.
void StepWave(lighting::EngineState& state, lighting::LedBuffer& leds);

// The reactive band: every second frame the marked levels light and the
// first eight ring bytes turn (towards their end with the direction clear);
// then each pair's level fades and both its LEDs show it, in the fixed
// colour or, with the seven-colour flag, in a hue 12 further on for each
// pair, held at the pair's first LED while the band comes round (level 0 lit
// with the direction set, level 14 with it clear).
void StepReactiveBand(lighting::EngineState& state, ReactiveState& reactive, lighting::LedBuffer& leds);

// The reactive spread: the same over every LED, the whole ring turning
// (towards its end with the direction set).
void StepReactiveSpread(lighting::EngineState& state, ReactiveState& reactive, lighting::LedBuffer& leds);

}  // namespace vandrel::devices::mousepad
