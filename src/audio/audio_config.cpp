#include "audio/audio_config.h"

#include <charconv>
#include <cstdlib>

namespace vandrel::audio {
namespace {

std::string_view TrimNumberStart(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

}  // namespace

PropertyStatus AudioConfig::GetProperty(const AudioDeviceRecord& device, std::string_view name,
                                        const PropertyExtra& extra, std::string& text) {
    text.clear();
    if (!device.Chosen()) return PropertyStatus::Failed;
    const PropertyStatus status = ReadProperty(device, name, extra, text);
    if (status != PropertyStatus::Ok) text.clear();
    return status;
}

PropertyStatus AudioConfig::SetProperty(const AudioDeviceRecord& device, std::string_view name, PropertyValue value,
                                        const PropertyExtra& extra) {
    if (!device.Chosen()) return PropertyStatus::Failed;
    return WriteProperty(device, name, value, extra);
}

std::int32_t LeadingInteger(std::string_view text) {
    text = TrimNumberStart(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

double LeadingFraction(std::string_view text) {
    text = TrimNumberStart(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0.0;
}

}  // namespace vandrel::audio
