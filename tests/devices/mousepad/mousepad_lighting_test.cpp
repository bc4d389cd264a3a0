// The pad's three effects frame by frame: the wave over single LEDs, and the
// reactive band and spread from a freshly seeded state.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "devices/mousepad/mousepad_lighting.h"

namespace vandrel::devices::mousepad {
namespace {

using lighting::LedBuffer;
using lighting::Rgb;

Rgb ColourAt(const LedBuffer& leds, std::size_t led) {
    const lighting::LedColor c = leds.Get(led);
    return {c.red, c.green, c.blue};
}

lighting::EngineState State(std::uint8_t mode, bool colourful, std::uint8_t direction, Rgb colour = {0, 0, 255}) {
    lighting::EngineState state;
    state.light.SelectItem = mode;
    state.light.Light = 4;
    state.light.Speed = 2;
    state.light.Fx = direction;
    state.light.MultiColor = colourful ? 1 : 0;
    state.light.Red = colour.red;
    state.light.Green = colour.green;
    state.light.Blue = colour.blue;
    return state;
}

const std::uint8_t kFull = lighting::LevelAlpha(4);

TEST(MousePadWave, EachLedSevenPositionsOnFromTheLast) {
    struct Case {
        bool colourful;
        std::uint8_t direction;
        std::uint8_t step;      // before the frame
        std::uint8_t nextStep;  // after it
    };
    for (const Case c : {Case{true, 1, 9, 10}, Case{true, 1, 191, 0}, Case{true, 0, 0, 191}, Case{false, 1, 95, 0},
                         Case{false, 0, 0, 95}, Case{false, 1, 40, 41}}) {
        SCOPED_TRACE(::testing::Message() << c.colourful << " " << int{c.direction} << " " << int{c.step});
        lighting::EngineState state = State(0, c.colourful, c.direction);
        state.counters.step = c.step;
        LedBuffer leds(kLedCount);
        StepWave(state, leds);
        EXPECT_EQ(state.counters.step, c.nextStep);
        for (std::size_t i = 0; i < kLedCount; ++i) {
            SCOPED_TRACE(i);
            if (c.colourful) {
                EXPECT_EQ(ColourAt(leds, i),
                          lighting::WheelColour(static_cast<std::uint8_t>((c.nextStep + 1 + 7 * i) % 192)));
                EXPECT_EQ(leds.Get(i).brightness, kFull);
            } else {
                EXPECT_EQ(ColourAt(leds, i), (Rgb{0, 0, 255}));
                EXPECT_EQ(leds.Get(i).brightness,
                          lighting::Dim(lighting::kBreathingCurve96[(c.nextStep + 1 + 7 * i) % 96], kFull));
            }
        }
    }
}

// The levels of frames 1..6 from a seeded state, decay profile "other"
// (255 -> 215 -> 175 -> 135 -> 95 -> 65): the ring turns on frames 2, 4, 6,
// lighting the level its mark is on, then every level fades once.
using Levels = std::array<std::uint8_t, kPairCount>;

TEST(MousePadReactiveBand, MarkRunsAlongThePairsFromPairZero) {
    struct Case {
        std::uint8_t direction;
        std::vector<Levels> frames;  // pair levels after frames 1, 2, ...
    };
    const std::vector<Case> cases{
        // Direction clear: the mark moves towards the ring's end, pair 0, 1, 2 ...
        {0,
         {{0, 0, 0, 0, 0, 0, 0},
          {215, 0, 0, 0, 0, 0, 0},
          {175, 0, 0, 0, 0, 0, 0},
          {135, 215, 0, 0, 0, 0, 0},
          {95, 175, 0, 0, 0, 0, 0},
          {65, 135, 215, 0, 0, 0, 0}}},
        // Direction set: it goes round the first eight bytes the other way,
        // reaching pair 6 after byte 7 (which lights no pair).
        {1,
         {{0, 0, 0, 0, 0, 0, 0},
          {215, 0, 0, 0, 0, 0, 0},
          {175, 0, 0, 0, 0, 0, 0},
          {135, 0, 0, 0, 0, 0, 0},
          {95, 0, 0, 0, 0, 0, 0},
          {65, 0, 0, 0, 0, 0, 215}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.direction});
        lighting::EngineState state = State(7, false, c.direction, {0, 255, 0});
        ReactiveState reactive;
        SeedReactive(state, reactive);
        LedBuffer leds(kLedCount);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(f + 1);
            StepReactiveBand(state, reactive, leds);
            for (std::size_t p = 0; p < kPairCount; ++p) {
                for (const std::uint8_t led : kLedPairs[p]) {
                    EXPECT_EQ(leds.Get(led).brightness, lighting::Dim(kFull, c.frames[f][p])) << "LED " << int{led};
                    EXPECT_EQ(ColourAt(leds, led), (Rgb{0, 255, 0}));
                }
            }
            EXPECT_EQ(leds.Get(0).brightness, 0) << "LED 0 is in no pair";
        }
    }
}

TEST(MousePadReactiveBand, SevenColoursStepTwelveHuesAPairUnlessTheBandComesRound) {
    // Direction clear, level 14 dark: pair p shows hue (step + 12 (p + 1)),
    // the step having gone back from 0 to 191.
    lighting::EngineState state = State(7, true, 0);
    ReactiveState reactive;
    SeedReactive(state, reactive);
    LedBuffer leds(kLedCount);
    StepReactiveBand(state, reactive, leds);
    for (std::size_t p = 0; p < kPairCount; ++p)
        for (const std::uint8_t led : kLedPairs[p])
            EXPECT_EQ(ColourAt(leds, led), lighting::WheelColour(static_cast<std::uint8_t>((191 + 12 * (p + 1)) % 192)))
                << "pair " << p;

    // Direction set and level 0 lit: each pair takes its first LED's colour.
    state = State(7, true, 1);
    SeedReactive(state, reactive);
    for (std::size_t i = 0; i < kLedCount; ++i) leds.Set(i, {static_cast<std::uint8_t>(i), 2, 3, 255});
    StepReactiveBand(state, reactive, leds);  // frame 1: nothing lit, hues move on
    for (std::size_t i = 0; i < kLedCount; ++i) leds.Set(i, {static_cast<std::uint8_t>(i), 2, 3, 255});
    StepReactiveBand(state, reactive, leds);  // frame 2: level 0 lit
    for (std::size_t p = 0; p < kPairCount; ++p)
        for (const std::uint8_t led : kLedPairs[p])
            EXPECT_EQ(ColourAt(leds, led), (Rgb{kLedPairs[p][0], 2, 3})) << "LED " << int{led};
}

TEST(MousePadReactiveSpread, MarkRunsOverEveryLedTheWayTheDirectionSays) {
    struct Case {
        std::uint8_t direction;
        std::array<std::uint8_t, 3> led0To2;  // after frame 6
        std::size_t ringMark;                 // where the mark is then
    };
    for (const Case c : {Case{1, {65, 135, 215}, 3}, Case{0, {65, 0, 0}, 20}}) {
        SCOPED_TRACE(int{c.direction});
        lighting::EngineState state = State(6, false, c.direction, {255, 0, 0});
        ReactiveState reactive;
        SeedReactive(state, reactive);
        LedBuffer leds(kLedCount);
        for (int f = 0; f < 6; ++f) StepReactiveSpread(state, reactive, leds);
        for (std::size_t i = 0; i < kLedCount; ++i) {
            const std::uint8_t level = i < 3 ? c.led0To2[i] : 0;
            EXPECT_EQ(leds.Get(i).brightness, lighting::Dim(kFull, level)) << "LED " << i;
            EXPECT_EQ(ColourAt(leds, i), (Rgb{255, 0, 0}));
        }
        for (std::size_t r = 0; r < state.ring.size(); ++r) EXPECT_EQ(state.ring[r], r == c.ringMark ? 1 : 0) << r;
    }
}

TEST(MousePadReactiveSpread, MarksReachTheLastLed) {
    // Direction clear: the mark comes round from the ring's end and lights
    // LED 14 once it reaches byte 14; the seven colours then hold still.
    lighting::EngineState state = State(6, true, 0);
    ReactiveState reactive;
    SeedReactive(state, reactive);
    state.ring[0] = 0;
    state.ring[14] = 1;
    LedBuffer leds(kLedCount);
    StepReactiveSpread(state, reactive, leds);
    for (std::size_t i = 0; i < kLedCount; ++i) leds.Set(i, {9, 8, 7, 255});
    StepReactiveSpread(state, reactive, leds);
    EXPECT_EQ(leds.Get(kLastLed).brightness, lighting::Dim(kFull, 215));
    for (std::size_t i = 0; i < kLedCount; ++i) EXPECT_EQ(ColourAt(leds, i), (Rgb{9, 8, 7})) << "LED " << i;
}

TEST(MousePadReactive, SeedingClearsLevelsAndRingAndSetsByteZero) {
    lighting::EngineState state;
    state.levels.fill(9);
    state.ring.fill(1);
    ReactiveState reactive{.oddFrame = true};
    SeedReactive(state, reactive);
    for (std::size_t i = 0; i < state.levels.size(); ++i) ASSERT_EQ(state.levels[i], 0);
    for (std::size_t r = 0; r < state.ring.size(); ++r) EXPECT_EQ(state.ring[r], r == 0 ? 1 : 0);
    EXPECT_FALSE(reactive.oddFrame);
}

}  // namespace
}  // namespace vandrel::devices::mousepad
