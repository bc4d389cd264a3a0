#include "devices/headset/headset_record.h"

#include <algorithm>

namespace vandrel::devices::headset {

LightRecord RecordFromRead(const ReadBuffer& read, std::uint8_t onboard, std::span<const profiles::LightMode> modes) {
    LightRecord kept{};
    std::copy_n(read.begin(), kept.size(), kept.begin());
    kept[record::kProfile] = onboard;
    const std::int32_t code = read[record::kMode];
    if (const auto found = std::ranges::find(modes, code, &profiles::LightMode::code); found != modes.end())
        kept[record::kMode] = static_cast<std::uint8_t>(found - modes.begin());
    const std::uint8_t speed = read[record::kSpeed];
    kept[record::kSpeed] = speed <= record::kTopSpeed ? static_cast<std::uint8_t>(record::kTopSpeed - speed) : 0;
    return kept;
}

LightRecord RecordToWrite(const LightRecord& kept, std::span<const profiles::LightMode> modes) {
    LightRecord sent = kept;
    const std::size_t index = kept[record::kMode] > kHighestDeviceMode ? 0 : kept[record::kMode];
    sent[record::kMode] =
        index < modes.size() ? static_cast<std::uint8_t>(modes[index].code) : static_cast<std::uint8_t>(index);
    const std::uint8_t speed = std::min(kept[record::kSpeed], record::kTopSpeed);
    sent[record::kSpeed] = static_cast<std::uint8_t>(record::kTopSpeed - speed);
    return sent;
}

void PutLighting(LightRecord& record, const profiles::LightInfo& light) {
    record[record::kMode] = light.SelectItem;
    record[record::kBrightness] = light.Light;
    record[record::kSpeed] = light.Speed;
    record[record::kColourful] = light.MultiColor;
    record[record::kRed] = light.Red;
    record[record::kGreen] = light.Green;
    record[record::kBlue] = light.Blue;
}

profiles::LightInfo LightingFromRecord(const LightRecord& record, const profiles::LightInfo& running) {
    profiles::LightInfo light = running;
    light.SelectItem = record[record::kMode];
    light.Light = record[record::kBrightness];
    light.Speed = record[record::kSpeed];
    light.MultiColor = record[record::kColourful] != 0 ? 1 : 0;
    light.Red = record[record::kRed];
    light.Green = record[record::kGreen];
    light.Blue = record[record::kBlue];
    return light;
}

}  // namespace vandrel::devices::headset
