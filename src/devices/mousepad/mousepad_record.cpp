#include "devices/mousepad/mousepad_record.h"

#include <algorithm>

namespace vandrel::devices::mousepad {
namespace {

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

std::uint8_t FlipSpeed(std::uint8_t speed) {
    return speed <= record::kTopSpeed ? Byte(record::kTopSpeed - speed) : std::uint8_t{0};
}

}  // namespace

Record RecordFromRead(const ReadBuffer& read, std::uint8_t onboardProfile, const Record& previous,
                      std::span<const profiles::LightMode> modes) {
    Record kept{};
    std::copy_n(read.begin(), kept.size(), kept.begin());
    kept[record::kProfile] = onboardProfile;
    const auto found = std::ranges::find(modes, std::int32_t{read[record::kMode]}, &profiles::LightMode::code);
    kept[record::kMode] =
        found != modes.end() ? Byte(static_cast<int>(found - modes.begin())) : previous[record::kMode];
    kept[record::kSpeed] = FlipSpeed(read[record::kSpeed]);
    return kept;
}

Record RecordToSend(const Record& kept, std::span<const profiles::LightMode> modes) {
    Record sent = kept;
    sent[record::kMode] = Byte(ModeCode(modes, kept[record::kMode]));
    sent[record::kSpeed] = FlipSpeed(std::min(kept[record::kSpeed], record::kTopSpeed));
    return sent;
}

void PutLighting(Record& kept, const profiles::LightInfo& light) {
    kept[record::kMode] = light.SelectItem;
    kept[record::kBrightness] = light.Light;
    kept[record::kSpeed] = light.Speed;
    kept[record::kColourful] = light.MultiColor;
    kept[record::kRed] = light.Red;
    kept[record::kGreen] = light.Green;
    kept[record::kBlue] = light.Blue;
}

profiles::LightInfo LightingFromRecord(const Record& kept, const profiles::LightInfo& running) {
    profiles::LightInfo light = running;
    light.SelectItem = kept[record::kMode];
    light.Light = kept[record::kBrightness];
    light.Speed = std::min(kept[record::kSpeed], record::kTopSpeed);
    light.MultiColor = kept[record::kColourful] != 0 ? 1 : 0;
    light.Red = kept[record::kRed];
    light.Green = kept[record::kGreen];
    light.Blue = kept[record::kBlue];
    return light;
}

std::int32_t ModeCode(std::span<const profiles::LightMode> modes, int modeIndex) {
    const int index = modeIndex > kHighestDeviceMode ? 0 : modeIndex;
    if (index >= 0 && static_cast<std::size_t>(index) < modes.size())
        return modes[static_cast<std::size_t>(index)].code;
    return index;
}

}  // namespace vandrel::devices::mousepad
