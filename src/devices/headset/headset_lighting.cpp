#include "devices/headset/headset_lighting.h"

#include <algorithm>

#include "lighting/engine.h"

namespace vandrel::devices::headset {
namespace {

using lighting::Dim;
using lighting::LevelAlpha;
using lighting::Rgb;

constexpr auto kWheel = static_cast<std::uint8_t>(lighting::kWheelSize);
constexpr auto kCurve = static_cast<std::uint8_t>(lighting::kBreathingCurve96.size());

Rgb ColourOf(const lighting::LedColor& c) { return {c.red, c.green, c.blue}; }

// One group of LEDs (a pair, or a single LED) and the level it follows.
struct Group {
    std::span<const std::uint8_t> leds;
    std::size_t level;
};

// The reactive steps' common frame over `groups`.
template <class GroupOf>
void StepReactive(lighting::EffectCounters& counters, ReactiveState& state, const lighting::Look& look,
                  lighting::LedBuffer& leds, int mode, bool rotateUp, std::size_t ringBytes, std::size_t groupCount,
                  GroupOf groupOf) {
    counters.step = lighting::Step(look.direction, kWheel, counters.step, 1);
    state.calls = static_cast<std::uint8_t>(state.calls + 1);
    if (state.calls % 2 == 0) {
        state.LightMarkedLevels();
        state.Rotate(rotateUp, ringBytes);
    }
    const std::uint8_t alpha = LevelAlpha(look.brightness);
    for (std::size_t g = 0; g < groupCount; ++g) {
        const Group group = groupOf(g);
        std::uint8_t& level = state.levels[group.level];
        level = lighting::DecayLevel(level, mode);
        Rgb colour = look.colour;
        if (look.colourful != 0) {
            counters.step = static_cast<std::uint8_t>(counters.step + kReactiveHueStride);
            const bool atStart = look.direction != 0 ? state.levels.front() != 0 : state.levels.back() != 0;
            colour = atStart ? ColourOf(leds.Get(group.leds.front())) : lighting::WheelColour(counters.step);
        }
        for (const std::uint8_t led : group.leds)
            if (led < kLedCount) lighting::Paint(leds, led, colour, Dim(alpha, level));
    }
}

}  // namespace

const std::array<LedPair, kPairCount> kPairs{{{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

void StepWave(lighting::EffectCounters& counters, const lighting::Look& look, lighting::LedBuffer& leds) {
    const std::uint8_t level = LevelAlpha(look.brightness);
    const std::size_t count = std::min(leds.Size(), kLedCount);
    if (look.colourful != 0) {
        counters.step = lighting::Step(look.direction, kWheel, counters.step, 1);
        for (std::size_t i = 0; i < count; ++i) {
            const auto hue = static_cast<std::uint8_t>((counters.step + 1u + kWaveHueStride * i) % kWheel);
            lighting::Paint(leds, i, lighting::WheelColour(hue), level);
        }
        return;
    }
    counters.step = lighting::Step(look.direction, kCurve, counters.step, kWaveCurveStep);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = (counters.step + kWaveCurveStride * i) % kCurve;
        lighting::Paint(leds, i, look.colour, Dim(lighting::kBreathingCurve96[at], level));
    }
}

void ReactiveState::Restart() {
    levels = {};
    ring = {};
    calls = 0;
    ring[0] = 1;
}

void ReactiveState::LightMarkedLevels() {
    for (std::size_t i = 0; i < std::min(levels.size(), ring.size()); ++i)
        if (ring[i] != 0) levels[i] = 255;
}

void ReactiveState::Rotate(bool up, std::size_t count) {
    const std::size_t n = std::min(count, ring.size());
    if (n < 2) return;
    const auto first = ring.begin();
    if (up) std::rotate(first, first + static_cast<std::ptrdiff_t>(n - 1), first + static_cast<std::ptrdiff_t>(n));
    else std::rotate(first, first + 1, first + static_cast<std::ptrdiff_t>(n));
}

void StepReactiveBand(lighting::EffectCounters& counters, ReactiveState& state, const lighting::Look& look,
                      lighting::LedBuffer& leds) {
    StepReactive(counters, state, look, leds, kBandMode, look.direction == 0, kBandRingSize, kPairCount,
                 [](std::size_t g) {
                     return Group{kPairs[g], g};
                 });
}

void StepReactiveSpread(lighting::EffectCounters& counters, ReactiveState& state, const lighting::Look& look,
                        lighting::LedBuffer& leds) {
    static constexpr std::array<std::uint8_t, kLedCount> kSingles = [] {
        std::array<std::uint8_t, kLedCount> singles{};
        for (std::size_t i = 0; i < singles.size(); ++i) singles[i] = static_cast<std::uint8_t>(i);
        return singles;
    }();
    StepReactive(counters, state, look, leds, kSpreadMode, look.direction != 0, kRingSize, kLedCount,
                 [](std::size_t g) {
                     return Group{std::span(kSingles).subspan(g, 1), g};
                 });
}

LedReports BuildLedReports(std::span<const std::uint8_t> scaledRgb) {
    const auto value = [&](std::size_t led, std::size_t channel) {
        const std::size_t at = 3 * led + channel;
        return at < scaledRgb.size() ? std::min(scaledRgb[at], kTopValue) : std::uint8_t{0};
    };
    LedReports reports{};
    std::size_t next = 0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        for (const std::uint8_t target : kTargets) {
            for (std::size_t half = 0; half < 2; ++half) {
                LedReport& report = reports[next++];
                report[0] = kReportId;
                report[1] = target;
                report[2] = static_cast<std::uint8_t>(kFirstPage + channel + 3 * half);
                const std::size_t first = half == 0 ? 0 : kFirstHalf;
                const std::size_t last = half == 0 ? kFirstHalf : kLedCount;
                for (std::size_t led = first; led < last; ++led)
                    report[kReportValues + led - first] = value(led, channel);
            }
        }
    }
    return reports;
}

}  // namespace vandrel::devices::headset
