#include "audio/audio_startup.h"

#include <charconv>
#include <string>
#include <vector>

namespace vandrel::audio {
namespace {

constexpr std::array<std::int32_t, 4> kRenderTypes = {1, 12, 7, 4};
constexpr std::int32_t kCaptureType = 2;
constexpr std::int32_t kActiveState = 1;

const PropertyExtra kSurroundRecord = std::array<std::int32_t, 3>{4, -1, 0};

struct DefaultStep {
    Flow flow;
    std::string_view name;
    PropertyExtra readExtra;
    PropertyExtra writeExtra;
    PropertyValue value;
};

const std::vector<DefaultStep>& DefaultSteps() {
    static const std::vector<DefaultStep> steps = {
        {Flow::Render, "VirtualSurroundEffectControl", kSurroundRecord, kSurroundRecord, std::int32_t{0}},
        {Flow::Capture, "Enable_ENC_LFX", Channel(0), kNoExtra, std::int32_t{0}},
        {Flow::Capture, "VolumeControl", Channel(-1), Channel(-1), 0.0F},
        {Flow::Render, "Enable_EQ_GFX", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider1", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider2", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider3", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider4", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider5", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider6", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider7", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider8", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider9", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "EQ_Slider10", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "Enable_RFX_GFX", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "RFX_ENVIRONMENT", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Render, "RFX_ROOMSIZE", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Capture, "MuteControl", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Capture, "VolumeScalarControl", Channel(-1), Channel(-1), 0.0F},
        {Flow::Capture, "AAVolumeControl", Channel(0), Channel(0), 0.0F},
        {Flow::Capture, "AAMuteControl", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Capture, "AAVolumeScalarControl", Channel(0), Channel(0), 0.0F},
        {Flow::Capture, "Enable_MAGICVOICE", kNoExtra, kNoExtra, std::int32_t{0}},
        {Flow::Capture, "MagicVoice_Selection", kNoExtra, kNoExtra, std::int32_t{0}},
    };
    return steps;
}

std::optional<AudioDeviceRecord> FindDevice(AudioConfig& config, Flow flow, std::int32_t type,
                                            std::optional<std::int32_t> state) {
    const int count = config.DeviceCount(flow);
    for (int i = 0; i < count; ++i) {
        const AudioDeviceRecord record = config.DeviceById(flow, i);
        if (record.type == type && (!state || record.state == *state)) return record;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::array<std::uint32_t, 3>> ParseFeatureList(std::string_view text) {
    std::vector<std::string_view> items;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        if (!item.empty()) items.push_back(item);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (items.size() < 7) return std::nullopt;
    // Feature words are bit sets: all 32 bits count, so an item is read as
    // an unsigned number.
    const auto word = [&items](std::size_t i) {
        std::uint32_t value = 0;
        const std::string_view item = items[i];
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        return error == std::errc() ? value : 0U;
    };
    return std::array<std::uint32_t, 3>{word(0), word(4), word(6)};
}

FeatureRead ReadFeatureWords(AudioConfig& config, ChosenDevice& device) {
    if (device.record.type < 1) return FeatureRead::Skipped;
    std::string text;
    if (config.GetProperty(device.record, "GetSupportFeature", kNoExtra, text) != PropertyStatus::Ok) {
        return FeatureRead::Failed;
    }
    const auto words = ParseFeatureList(text);
    if (!words) return FeatureRead::Short;
    device.features = *words;
    return FeatureRead::Ok;
}

void SelectAudioDevices(AudioConfig& config, AudioDevices& devices, AudioStartResult* result) {
    for (const std::int32_t type : kRenderTypes) {
        if (const auto found = FindDevice(config, Flow::Render, type, kActiveState)) {
            devices.render.record = *found;
            break;
        }
    }
    if (const auto found = FindDevice(config, Flow::Capture, kCaptureType, std::nullopt)) {
        devices.capture.record = *found;
    }
    const FeatureRead capture = ReadFeatureWords(config, devices.capture);
    const FeatureRead render = ReadFeatureWords(config, devices.render);
    if (result != nullptr) {
        result->captureFeatures = capture;
        result->renderFeatures = render;
    }
}

void EnsureAudioDefaults(AudioConfig& config, const AudioDevices& devices) {
    std::string text;
    for (const DefaultStep& step : DefaultSteps()) {
        const AudioDeviceRecord& device = step.flow == Flow::Render ? devices.render.record : devices.capture.record;
        if (config.GetProperty(device, step.name, step.readExtra, text) == PropertyStatus::NeverSet) {
            config.SetProperty(device, step.name, step.value, step.writeExtra);
        }
    }
}

AudioStartResult StartAudio(AudioConfig& config, AudioDevices& devices) {
    AudioStartResult result;
    if (!config.Connect()) return result;
    config.CreateDeviceList();
    if (config.DeviceCount(Flow::Render) == 0) {
        result.outcome = AudioStart::NoRenderDevice;
        return result;
    }
    SelectAudioDevices(config, devices, &result);
    EnsureAudioDefaults(config, devices);
    result.outcome = AudioStart::Ready;
    return result;
}

}  // namespace vandrel::audio
