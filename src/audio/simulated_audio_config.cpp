#include "audio/simulated_audio_config.h"

#include <algorithm>
#include <charconv>

namespace vandrel::audio {

std::string PropertyText(PropertyValue value) {
    char buffer[48] = {};
    const auto end =
        std::visit([&buffer](auto v) { return std::to_chars(buffer, buffer + sizeof buffer, v).ptr; }, value);
    return std::string(buffer, end);
}

SimulatedAudioConfig SimulatedAudioConfig::Headset() {
    SimulatedAudioConfig config;
    const AudioDeviceRecord render{1, 1, 0, 1};
    const AudioDeviceRecord capture{2, 2, 0, 1};
    config.AddDevice(Flow::Render, render);
    config.AddDevice(Flow::Capture, capture);
    config.SetText(render, "GetSupportFeature", "0,0,0,0,0,0,0");
    config.SetText(capture, "GetSupportFeature", "131072,0,0,0,0,0,0");
    for (const char* name : {"GetMaxVol", "GetAAMaxVol"}) config.SetText(capture, name, "0");
    for (const char* name : {"GetMinVol", "GetAAMinVol"}) config.SetText(capture, name, "-96");
    for (const char* name : {"GetVolStep", "GetAAVolStep"}) config.SetText(capture, name, "0.5");
    return config;
}

void SimulatedAudioConfig::SetText(const AudioDeviceRecord& device, std::string_view name, std::string text) {
    values_[{device.id, std::string(name)}] = std::move(text);
}

std::optional<std::string> SimulatedAudioConfig::Text(const AudioDeviceRecord& device, std::string_view name) const {
    const auto it = values_.find(std::pair<std::int32_t, std::string>(device.id, std::string(name)));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<SimulatedAudioConfig::Call> SimulatedAudioConfig::Writes() const {
    std::vector<Call> writes;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(writes), [](const Call& c) { return c.write; });
    return writes;
}

int SimulatedAudioConfig::DeviceCount(Flow flow) {
    if (!reachable_) return 0;
    const auto it = devices_.find(flow);
    return it == devices_.end() ? 0 : static_cast<int>(it->second.size());
}

AudioDeviceRecord SimulatedAudioConfig::DeviceById(Flow flow, int index) {
    if (index < 0 || index >= DeviceCount(flow)) return {};
    return devices_[flow][static_cast<std::size_t>(index)];
}

bool SimulatedAudioConfig::Known(const AudioDeviceRecord& device) const {
    return std::any_of(devices_.begin(), devices_.end(), [&device](const auto& flow) {
        return std::find(flow.second.begin(), flow.second.end(), device) != flow.second.end();
    });
}

PropertyStatus SimulatedAudioConfig::ReadProperty(const AudioDeviceRecord& device, std::string_view name,
                                                  const PropertyExtra& extra, std::string& text) {
    PropertyStatus status = PropertyStatus::Failed;
    if (reachable_ && Known(device) && !failedReads_.contains(name)) {
        const std::optional<std::string> stored = Text(device, name);
        status = stored ? PropertyStatus::Ok : PropertyStatus::NeverSet;
        if (stored) text = *stored;
    }
    calls_.push_back({false, device, std::string(name), extra, std::nullopt, status});
    return status;
}

PropertyStatus SimulatedAudioConfig::WriteProperty(const AudioDeviceRecord& device, std::string_view name,
                                                   PropertyValue value, const PropertyExtra& extra) {
    PropertyStatus status = PropertyStatus::Failed;
    if (reachable_ && Known(device) && !failedWrites_.contains(name)) {
        SetText(device, name, PropertyText(value));
        status = PropertyStatus::Ok;
    }
    calls_.push_back({true, device, std::string(name), extra, value, status});
    return status;
}

}  // namespace vandrel::audio
