#include "devices/mousepad/mousepad_lighting.h"

namespace vandrel::devices::mousepad {
namespace {

using lighting::Rgb;

Rgb ColourOf(const lighting::LedColor& c) { return {c.red, c.green, c.blue}; }

// Every LED of the pad whose ring byte is set lights its level.
void MarkEveryLed(lighting::EngineState& state) { lighting::LightMarkedLevels(state, kLedCount); }

// True on the frames on which the ring turns.
bool TurnFrame(ReactiveState& reactive) {
    reactive.oddFrame = !reactive.oddFrame;
    return !reactive.oddFrame;
}

void AdvanceStep(lighting::EngineState& state, const lighting::Look& look) {
    state.counters.step =
        lighting::Step(look.direction, static_cast<std::uint8_t>(lighting::kWheelSize), state.counters.step, 1);
}

// Going round (the lit end of the ring): the colours stay where they are.
bool HoldsColour(const lighting::EngineState& state, const lighting::Look& look) {
    return look.direction != 0 ? state.levels[0] != 0 : state.levels[kLastLed] != 0;
}

// The colour of the next pair or LED; `held` is the colour it has now.
Rgb NextColour(lighting::EngineState& state, const lighting::Look& look, Rgb held) {
    if (look.colourful == 0) return look.colour;
    state.counters.step = static_cast<std::uint8_t>((state.counters.step + kHueStride) % lighting::kWheelSize);
    return HoldsColour(state, look) ? held : lighting::WheelColour(state.counters.step);
}

}  // namespace

const std::array<LedPair, kPairCount> kLedPairs{{{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

void SeedReactive(lighting::EngineState& state, ReactiveState& reactive) {
    lighting::ClearReactive(state);
    state.ring[0] = 1;
    reactive = {};
}

void StepWave(lighting::EngineState& state, lighting::LedBuffer& leds) { lighting::StepWave(state, leds, kWaveStride); }

void StepReactiveBand(lighting::EngineState& state, ReactiveState& reactive, lighting::LedBuffer& leds) {
    const lighting::Look look = lighting::RunningLook(state);
    AdvanceStep(state, look);
    if (TurnFrame(reactive)) {
        MarkEveryLed(state);
        lighting::RotateRing(state, look.direction == 0, kBandRingSize);
    }
    const std::uint8_t alpha = lighting::LevelAlpha(look.brightness);
    for (std::size_t i = 0; i < kPairCount; ++i) {
        lighting::DecayLevel(state, i, state.light.SelectItem);
        const LedPair& pair = kLedPairs[i];
        const Rgb colour = NextColour(state, look, ColourOf(leds.Get(pair[0])));
        for (const std::uint8_t led : pair) lighting::Paint(leds, led, colour, lighting::Dim(alpha, state.levels[i]));
    }
}

void StepReactiveSpread(lighting::EngineState& state, ReactiveState& reactive, lighting::LedBuffer& leds) {
    const lighting::Look look = lighting::RunningLook(state);
    AdvanceStep(state, look);
    if (TurnFrame(reactive)) {
        MarkEveryLed(state);
        lighting::RotateRing(state, look.direction != 0);
    }
    const std::uint8_t alpha = lighting::LevelAlpha(look.brightness);
    for (std::size_t i = 0; i < kLedCount && i < leds.Size(); ++i) {
        lighting::DecayLevel(state, i, state.light.SelectItem);
        const Rgb colour = NextColour(state, look, ColourOf(leds.Get(i)));
        lighting::Paint(leds, i, colour, lighting::Dim(alpha, state.levels[i]));
    }
}

}  // namespace vandrel::devices::mousepad
