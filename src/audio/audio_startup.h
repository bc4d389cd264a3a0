// The start-up of the headset's sound settings on an AudioConfig: connect,
// choose the output and input device, read their feature words, and give
// every property that never had a value its default.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "audio/audio_config.h"

namespace vandrel::audio {

// Bit of the capture device's feature word 0: the voice changer can be built.
inline constexpr std::uint32_t kVoiceChangerFeature = 0x20000;

struct ChosenDevice {
    AudioDeviceRecord record;                 // all zero until chosen
    std::array<std::uint32_t, 3> features{};  // zero until read
};

struct AudioDevices {
    ChosenDevice render;
    ChosenDevice capture;

    bool VoiceChangerAvailable() const { return (capture.features[0] & kVoiceChangerFeature) != 0; }
};

enum class FeatureRead {
    Skipped,  // no device chosen
    Failed,   // the read failed: the words stay
    Short,    // fewer than seven items: the words stay
    Ok,
};

enum class AudioStart {
    Ready,
    NoServer,        // nothing was called after the failed connect
    NoRenderDevice,  // the headset has no sound output: nothing was chosen
};

struct AudioStartResult {
    AudioStart outcome = AudioStart::NoServer;
    FeatureRead captureFeatures = FeatureRead::Skipped;
    FeatureRead renderFeatures = FeatureRead::Skipped;
};

// The feature words of a "GetSupportFeature" text: items 0, 4 and 6 of its
// non-empty comma-separated items, each read as its leading integer; none
// with fewer than seven items.
std::optional<std::array<std::uint32_t, 3>> ParseFeatureList(std::string_view text);

FeatureRead ReadFeatureWords(AudioConfig& config, ChosenDevice& device);

// Render: the first device of type 1, then 12, 7, 4, each in state 1.
// Capture: the first device of type 2. A flow without a match keeps its
// record. Then the feature words of the capture and the render device.
void SelectAudioDevices(AudioConfig& config, AudioDevices& devices, AudioStartResult* result = nullptr);

// Reads each property of the settings in a fixed order and writes its
// default only where the read says it never had a value; a read that failed
// writes nothing (a default of 0.0 level would silence the microphone).
void EnsureAudioDefaults(AudioConfig& config, const AudioDevices& devices);

// Connect, list, choose and default. The settings' state read follows on
// the caller's side when the result is Ready.
AudioStartResult StartAudio(AudioConfig& config, AudioDevices& devices);

}  // namespace vandrel::audio
