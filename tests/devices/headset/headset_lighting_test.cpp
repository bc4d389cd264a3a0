// The headset's own effects frame by frame, and the LED output reports.
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "devices/headset/headset_lighting.h"
#include "lighting/engine.h"

namespace vandrel::devices::headset {
namespace {

using lighting::Dim;
using lighting::LevelAlpha;
using lighting::Rgb;

lighting::Look LookOf(std::uint8_t direction, bool colourful, std::uint8_t brightness = 4) {
    lighting::Look look;
    look.brightness = brightness;
    look.direction = direction;
    look.colourful = colourful ? 1 : 0;
    look.colour = {0x20, 0x80, 0xF0};
    return look;
}

Rgb ColourOf(const lighting::LedColor& c) { return {c.red, c.green, c.blue}; }

// --- Wave ---------------------------------------------------------------------------

// One wave frame from a counter: where the counter goes and what two LEDs show.
struct WaveCase {
    const char* name;
    bool colourful;
    std::uint8_t direction;
    std::uint8_t counter;
    std::uint8_t next;
    std::size_t led;
    // Seven colours: the wheel entry; otherwise the breathing-curve position.
    std::size_t position;
};

TEST(HeadsetWave, EachFrameMovesTheCounterAndSpreadsTheLedsAlongIt) {
    const WaveCase cases[] = {
        {"colours forward", true, 1, 0, 1, 0, 2},
        {"colours forward, LED 5", true, 1, 0, 1, 5, 82},
        {"colours wrap at 192", true, 1, 191, 0, 12, 193 % 192},
        {"colours backward from 0", true, 0, 0, 191, 1, (192 + 16) % 192},
        {"colours backward, LED 12", true, 0, 10, 9, 12, (10 + 192) % 192},
        {"curve forward by 3", false, 1, 0, 3, 0, 3},
        {"curve LED 4", false, 1, 0, 3, 4, 43},
        {"curve wraps at 96", false, 1, 93, 0, 12, 120 % 96},
        {"curve backward from 0", false, 0, 0, 93, 2, (93 + 20) % 96},
        {"curve backward by 3", false, 0, 50, 47, 11, (47 + 110) % 96},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        lighting::EffectCounters counters;
        counters.step = c.counter;
        lighting::LedBuffer leds(kLedCount);
        const lighting::Look look = LookOf(c.direction, c.colourful, 3);
        StepWave(counters, look, leds);
        EXPECT_EQ(counters.step, c.next);
        const lighting::LedColor led = leds.Get(c.led);
        if (c.colourful) {
            EXPECT_EQ(ColourOf(led), lighting::WheelColour(static_cast<std::uint8_t>(c.position)));
            EXPECT_EQ(led.brightness, LevelAlpha(3));
        } else {
            EXPECT_EQ(ColourOf(led), look.colour);
            EXPECT_EQ(led.brightness, Dim(lighting::kBreathingCurve96[c.position], LevelAlpha(3)));
        }
    }
}

TEST(HeadsetWave, PaintsThirteenLedsAndNoMore) {
    for (const bool colourful : {true, false}) {
        lighting::EffectCounters counters;
        lighting::LedBuffer leds(15);
        const lighting::LedColor marker{1, 2, 3, 4};
        leds.Set(13, marker);
        leds.Set(14, marker);
        StepWave(counters, LookOf(1, colourful), leds);
        EXPECT_EQ(leds.Get(13), marker);
        EXPECT_EQ(leds.Get(14), marker);
        EXPECT_NE(leds.Get(12).brightness, 0);
    }
}

// --- Reactive band and spread ----------------------------------------------------------

enum class Effect { Band, Spread };

void Step(Effect effect, lighting::EffectCounters& counters, ReactiveState& state, const lighting::Look& look,
          lighting::LedBuffer& leds) {
    if (effect == Effect::Band) StepReactiveBand(counters, state, look, leds);
    else StepReactiveSpread(counters, state, look, leds);
}

// The LEDs lit after each frame from a fresh start (one mark at ring byte 0),
// the fixed colour at full brightness.
struct ReactiveCase {
    const char* name;
    Effect effect;
    std::uint8_t direction;
    std::vector<std::vector<std::size_t>> litAfterFrame;  // frames 1, 2, ...
};

TEST(HeadsetReactive, AFreshStartLightsTheMarkedLedsEverySecondFrame) {
    const ReactiveCase cases[] = {
        // Pair 0 is (1, 14): LED 1 alone. The mark moves up the band's ring
        // with the direction clear, so pair 1 (LED 2 alone) follows, then pair
        // 2, LEDs 3 and 12.
        {"band, direction clear", Effect::Band, 0, {{}, {1}, {1}, {1, 2}, {1, 2}, {1, 2, 3, 12}}},
        // Going down, the mark comes round to byte 7 of the band's ring, which
        // no pair follows, then to byte 6: pair 6, LEDs 7 and 8.
        {"band, direction set", Effect::Band, 1, {{}, {1}, {1}, {1}, {1}, {1, 7, 8}}},
        {"spread, direction set", Effect::Spread, 1, {{}, {0}, {0}, {0, 1}, {0, 1}, {0, 1, 2}}},
        // Going down the mark comes round to byte 22, which no LED has.
        {"spread, direction clear", Effect::Spread, 0, {{}, {0}, {0}, {0}}},
    };
    for (const ReactiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        lighting::EffectCounters counters;
        ReactiveState state;
        state.Restart();
        lighting::LedBuffer leds(15);
        const lighting::Look look = LookOf(c.direction, false);
        for (std::size_t frame = 0; frame < c.litAfterFrame.size(); ++frame) {
            Step(c.effect, counters, state, look, leds);
            std::vector<std::size_t> lit;
            for (std::size_t led = 0; led < leds.Size(); ++led)
                if (leds.Get(led).brightness != 0) lit.push_back(led);
            EXPECT_EQ(lit, c.litAfterFrame[frame]) << "frame " << frame + 1;
        }
    }
}

TEST(HeadsetReactive, ALitLevelFadesByTheEffectsOwnDecay) {
    for (const Effect effect : {Effect::Band, Effect::Spread}) {
        const int mode = effect == Effect::Band ? kBandMode : kSpreadMode;
        const std::size_t led = effect == Effect::Band ? 1 : 0;
        lighting::EffectCounters counters;
        ReactiveState state;
        state.Restart();
        lighting::LedBuffer leds(kLedCount);
        const lighting::Look look = LookOf(1, false, 2);
        Step(effect, counters, state, look, leds);
        Step(effect, counters, state, look, leds);
        std::uint8_t level = lighting::DecayLevel(255, mode);
        EXPECT_EQ(leds.Get(led).brightness, Dim(LevelAlpha(2), level));
        EXPECT_EQ(ColourOf(leds.Get(led)), look.colour);
        Step(effect, counters, state, look, leds);
        level = lighting::DecayLevel(level, mode);
        EXPECT_EQ(leds.Get(led).brightness, Dim(LevelAlpha(2), level));
    }
}

// With seven colours the counter moves on by 12 (as a byte) for each LED of
// the spread, and an LED takes the wheel at the counter reached for it; at
// the starting end the LEDs keep the colours they have.
TEST(HeadsetReactive, SevenColoursTakeTheWheelTwelveStepsApartPerGroup) {
    struct Case {
        const char* name;
        std::uint8_t direction;
        std::size_t led;
        std::uint8_t hue;  // after frame 2
    };
    const Case cases[] = {
        // Frame 1: 0 -> 191, + 13 x 12 = 91 (mod 256); frame 2: 90, LED 0 at 102.
        {"direction clear, LED 0", 0, 0, 102},
        {"direction clear, LED 3", 0, 3, 138},
        // Frame 1: 0 -> 1, LED i at 1 + 12 (i + 1). Frame 2 lights level 0:
        // at the starting end every LED keeps the colour of frame 1.
        {"direction set, LED 0", 1, 0, 13},
        {"direction set, LED 12", 1, 12, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lighting::EffectCounters counters;
        ReactiveState state;
        state.Restart();
        lighting::LedBuffer leds(kLedCount);
        const lighting::Look look = LookOf(c.direction, true);
        StepReactiveSpread(counters, state, look, leds);
        StepReactiveSpread(counters, state, look, leds);
        EXPECT_EQ(ColourOf(leds.Get(c.led)), lighting::WheelColour(c.hue));
    }
}

TEST(HeadsetReactive, NothingAtOrBeyondTheLedCountIsWritten) {
    for (const Effect effect : {Effect::Band, Effect::Spread}) {
        for (const bool colourful : {false, true}) {
            lighting::EffectCounters counters;
            ReactiveState state;
            state.Restart();
            state.ring.fill(1);  // every level lit
            lighting::LedBuffer leds(15);
            const lighting::LedColor marker{9, 9, 9, 9};
            leds.Set(13, marker);
            leds.Set(14, marker);
            for (int frame = 0; frame < 6; ++frame) Step(effect, counters, state, LookOf(0, colourful), leds);
            EXPECT_EQ(leds.Get(13), marker);
            EXPECT_EQ(leds.Get(14), marker);
            EXPECT_NE(leds.Get(1).brightness, 0);
            EXPECT_NE(leds.Get(2).brightness, 0);
        }
    }
}

// --- LED output reports -------------------------------------------------------------------

TEST(HeadsetReports, TwelveReportsInTheHeadsetsOrder) {
    const std::array<std::pair<std::uint8_t, std::uint8_t>, kReportCount> order{{
        {0x22, 0xAA},
        {0x22, 0xAD},
        {0x44, 0xAA},
        {0x44, 0xAD},
        {0x22, 0xAB},
        {0x22, 0xAE},
        {0x44, 0xAB},
        {0x44, 0xAE},
        {0x22, 0xAC},
        {0x22, 0xAF},
        {0x44, 0xAC},
        {0x44, 0xAF},
    }};
    std::vector<std::uint8_t> rgb(3 * kLedCount);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i + 1);
    const LedReports reports = BuildLedReports(rgb);
    for (std::size_t r = 0; r < kReportCount; ++r) {
        SCOPED_TRACE(r);
        const LedReport& report = reports[r];
        EXPECT_EQ(report[0], 0xFF);
        EXPECT_EQ(report[1], order[r].first);
        EXPECT_EQ(report[2], order[r].second);
        EXPECT_EQ(report[3], 0);
        const std::size_t channel = (report[2] - 0xAA) % 3;
        const std::size_t first = report[2] < 0xAD ? 0 : 7;
        const std::size_t count = report[2] < 0xAD ? 7 : 6;
        for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(report[4 + k], rgb[3 * (first + k) + channel]) << k;
        for (std::size_t k = 4 + count; k < kReportSize; ++k) EXPECT_EQ(report[k], 0) << k;
    }
}

TEST(HeadsetReports, ValuesAreCappedAt247) {
    struct Case {
        std::uint8_t red, green, blue;
        std::uint8_t sentRed, sentGreen, sentBlue;
    };
    const Case cases[] = {
        {lighting::LedColor::Scaled(255, 255), 0, 0, 247, 0, 0},
        {lighting::LedColor::Scaled(255, 0), lighting::LedColor::Scaled(255, 0), 0, 0, 0, 0},
        {247, 248, 246, 247, 247, 246},
    };
    for (const Case& c : cases) {
        for (const std::size_t led : {std::size_t{0}, std::size_t{6}, std::size_t{7}, std::size_t{12}}) {
            std::vector<std::uint8_t> rgb(3 * kLedCount);
            rgb[3 * led] = c.red;
            rgb[3 * led + 1] = c.green;
            rgb[3 * led + 2] = c.blue;
            const LedReports reports = BuildLedReports(rgb);
            const std::size_t half = led < 7 ? 0 : 1;
            const std::size_t at = 4 + led - (half == 0 ? 0 : 7);
            // Reports 0..3 red, 4..7 green, 8..11 blue; each target first the
            // half of LEDs 0..6, then 7..12.
            for (const std::size_t target : {0u, 2u}) {
                EXPECT_EQ(reports[0 + target + half][at], c.sentRed) << led;
                EXPECT_EQ(reports[4 + target + half][at], c.sentGreen) << led;
                EXPECT_EQ(reports[8 + target + half][at], c.sentBlue) << led;
            }
        }
    }
}

}  // namespace
}  // namespace vandrel::devices::headset
