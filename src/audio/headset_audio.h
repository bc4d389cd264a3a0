// HeadsetAudioSettings: the headset's sound settings. It holds the audio
// block (the eight "SystemSetStages" values), the raw mute values, the
// current equaliser curve and the custom names; reads them from the sound
// devices at start-up, applies each control change through AudioConfig
// (device first) and stores the result in the headset's profile document.
//
// Use from the headset device: construct with its page, the sound binding
// (none when there is no sound service) and its profile document, then
// LoadFromProfile after each profile load, Start once at attach (it reads the
// state when the devices are there), ShowSettings from the page refresh, and
// OnNotify for the page's events.
//
// Without a binding or without the headset's sound devices, nothing is
// called: both panels are disabled and their note line says why. An effect
// the sound system cannot provide (the voice changer, an equaliser that
// could not be set up) is still stored; its panel's note says it is not
// available here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "audio/audio_config.h"
#include "audio/audio_panels.h"
#include "audio/audio_startup.h"
#include "platform/page_view.h"
#include "profiles/da6533_profile_data.h"

namespace vandrel::audio {

// Language text ids of the panels' note lines.
namespace audio_texts {
inline constexpr std::string_view kNoService = "audio_no_service_text";
inline constexpr std::string_view kNoDevice = "audio_no_device_text";
inline constexpr std::string_view kVoiceUnavailable = "audio_voice_unavailable_text";
inline constexpr std::string_view kEqualiserUnavailable = "audio_eq_unavailable_text";
// Shown by the window when a custom curve name is already taken.
inline constexpr std::string_view kNameTaken = "message_text_5";
}  // namespace audio_texts

inline constexpr int kBandCount = profiles::CDa6533Profiledata::kBandCount;
using Curve = std::array<int, kBandCount>;

// The band gains of presets 1..12.
const Curve& PresetCurve(int preset);

// A level as the page shows it: hundredths of the fraction, truncated.
int Hundredths(double fraction);

class HeadsetAudioSettings {
public:
    // Indexes of the audio block.
    enum Value : std::size_t {
        kMagicEnable,
        kMagicType,
        kEqType,
        kCustomIndex,
        kMicInSelect,
        kMicInValue,
        kMonitorSelect,
        kMonitorValue,
    };

    // Results of SaveCustomEqualiser.
    static constexpr int kSaved = 1;
    static constexpr int kNameExists = 0;
    static constexpr int kRefused = -1;

    HeadsetAudioSettings(platform::IPageView& page, AudioConfig* config, profiles::CDa6533Profiledata& profile);

    // The audio block, the current curve and the custom names of the loaded
    // profile.
    void LoadFromProfile();
    // Connects, chooses the devices, writes the never-set defaults and reads
    // the state; or disables the panels with the reason.
    AudioStartResult Start();
    bool Connected() const { return connected_; }
    void ReadAudioState();
    void ShowSettings();

    // Routes a page event to its operation; false for an event of another
    // control. `message` receives the id of a text the window should show.
    bool OnNotify(const platform::NotifyEvent& event, std::string* message = nullptr);

    void ToggleVoiceChanger();
    void SelectVoiceChanger(int voice);
    void ToggleMicrophone();
    void ToggleMonitoring();
    void ApplyEqualiserPreset(int preset);
    void SetMicrophoneLevel();
    void SetMonitoringLevel();
    void SetEqualiserBand(int band);
    void ApplyCustomEqualiser();
    int SaveCustomEqualiser();
    void DeleteCustomEqualiser();

    const profiles::HeadsetSystem& Block() const { return block_; }
    const Curve& CurrentCurve() const { return curve_; }
    const std::vector<std::string>& CustomNames() const { return names_; }
    const AudioDevices& Devices() const { return devices_; }
    // The result of the last profile write; the device reports a failure.
    profiles::WriteStatus LastSave() const { return lastSave_; }
    CVoice6533ControlUI& VoicePanel() { return voice_; }
    CMagicControlUI& MagicPanel() { return magic_; }

private:
    PropertyStatus Read(const ChosenDevice& device, std::string_view name, const PropertyExtra& extra,
                        std::string& text);
    PropertyStatus Write(const ChosenDevice& device, std::string_view name, PropertyValue value,
                         const PropertyExtra& extra = kNoExtra);
    // The custom slot the block names; -1 when it names none of the names.
    int ChosenSlot() const;
    bool IsSlot(int slot) const { return slot >= 0 && slot < static_cast<int>(names_.size()); }
    bool ToggleMute(int& raw, std::string_view property, Value select, bool monitoring);
    void SetLevel(int level, std::string_view property, std::int32_t channel, std::string_view followUp,
                  std::int32_t followUpChannel, Value value);
    // Shows the curve on the sliders and makes it current.
    void ShowCurve(const Curve& curve);
    // Switches the equaliser on and writes every band of the current curve.
    void WriteCurve();
    void ShowPanelsState(std::string_view reason);
    void Store();
    void Save();
    Curve ProfileCurve(bool custom, int slot);

    platform::IPageView& page_;
    AudioConfig* config_;
    profiles::CDa6533Profiledata& profile_;
    CVoice6533ControlUI voice_;
    CMagicControlUI magic_;
    AudioDevices devices_;
    bool connected_ = false;
    profiles::HeadsetSystem block_{};
    int rawMicMute_ = 0;
    int rawMonitorMute_ = 0;
    Curve curve_{};
    std::vector<std::string> names_;
    profiles::WriteStatus lastSave_ = profiles::WriteStatus::Ok;
};

}  // namespace vandrel::audio
