// The two sound panels of the headset page, on the page-view seam:
// CVoice6533ControlUI (equaliser presets, bands and custom curves, the
// microphone and its monitoring) and CMagicControlUI (the voice changer).
// They only show and read controls; HeadsetAudioSettings decides what to
// write and store. A control the page lacks makes an operation do nothing
// and reads as -1 (sliders, the custom selection), 0 (the item count) or
// empty (names).
#pragma once

#include <string>
#include <string_view>

#include "platform/page_view.h"

namespace vandrel::audio {

namespace audio_controls {
// Containers of the two panels, disabled while the headset has no sound
// device, and the line of each that says why or which effect is missing.
inline constexpr std::string_view kVoicePanel = "6533_voice_panel";
inline constexpr std::string_view kVoiceNote = "6533_audio_note_text";
inline constexpr std::string_view kMagicPanel = "magic_panel";
inline constexpr std::string_view kMagicNote = "magic_note_text";

inline constexpr std::string_view kPresetOption = "6533_eq_option_";   // + 1..13
inline constexpr std::string_view kBandSlider = "6533_eq_hz_slider_";  // + 0..9
inline constexpr std::string_view kCustomGroup = "custom_eq_option_layout";
inline constexpr std::string_view kCustomCombo = "custom_eq_name_combo";
inline constexpr std::string_view kCustomEdit = "custom_eq_name_edit";
inline constexpr std::string_view kMicOption = "6533_MicIn_option";
inline constexpr std::string_view kMicSlider = "6533_MicIn_slider";
inline constexpr std::string_view kMonitorOption = "6533_MicMoniter_option";
inline constexpr std::string_view kMonitorSlider = "6533_MicMoniter_slider";
inline constexpr std::string_view kSaveButton = "hs_EQ_btn_save";
inline constexpr std::string_view kDeleteButton = "hs_EQ_btn_delete";

inline constexpr std::string_view kMagicEnable = "magic_enable_option";
inline constexpr std::string_view kMagicGroup = "magic_option_layout";
inline constexpr std::string_view kMagicOption = "magic_option_";  // + 1..4
}  // namespace audio_controls

class CVoice6533ControlUI {
public:
    static constexpr int kCustomPreset = 13;

    explicit CVoice6533ControlUI(platform::IPageView& page) : page_(page) {}

    // Selects option n (1..13) alone; none for 0 or a value outside.
    void ShowPreset(int n);
    int ShownPreset() const { return preset_; }
    void EnableCustomGroup(bool enabled);
    void SetBand(int band, int gain);
    int GetBand(int band) const;
    void ShowMicrophoneOn(bool on);
    void ShowMonitoringOn(bool on);
    void SetMicrophoneSlider(int value);
    int GetMicrophoneSlider() const;
    void SetMonitoringSlider(int value);
    int GetMonitoringSlider() const;
    void SetCustomNameText(std::string_view text);
    std::string GetCustomNameText() const;
    void AddCustomName(std::string_view name);
    int GetCustomSelection() const;
    int CustomCount() const;
    std::string CustomName(int index) const;
    // Selects item i (none for -1 or an index outside) and empties the edit.
    void SelectCustom(int index);
    void RemoveCustom(int index);
    void ClearCustom();

private:
    int Slider(std::string_view name) const;

    platform::IPageView& page_;
    int preset_ = 0;
};

class CMagicControlUI {
public:
    static constexpr int kVoiceCount = 4;

    explicit CMagicControlUI(platform::IPageView& page) : page_(page) {}

    void ShowVoiceChangerOn(bool on);
    void EnableVoices(bool enabled);
    bool IsVoiceChangerOn() const;
    // Selects option n (1..4) alone; none for 0 or a value outside.
    void ShowVoice(int n);
    int ShownVoice() const { return voice_; }

private:
    platform::IPageView& page_;
    int voice_ = 0;
};

}  // namespace vandrel::audio
