#include "audio/audio_panels.h"

#include <vector>

namespace vandrel::audio {
namespace {

std::string Numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

}  // namespace

using namespace audio_controls;

void CVoice6533ControlUI::ShowPreset(int n) {
    for (int option = 1; option <= kCustomPreset; ++option) page_.SetSelected(Numbered(kPresetOption, option), false);
    const bool valid = n >= 1 && n <= kCustomPreset;
    if (valid) page_.SetSelected(Numbered(kPresetOption, n), true);
    preset_ = valid ? n : 0;
}

void CVoice6533ControlUI::EnableCustomGroup(bool enabled) { page_.SetEnabled(kCustomGroup, enabled); }

void CVoice6533ControlUI::SetBand(int band, int gain) { page_.SetValue(Numbered(kBandSlider, band), gain); }

int CVoice6533ControlUI::GetBand(int band) const { return Slider(Numbered(kBandSlider, band)); }

void CVoice6533ControlUI::ShowMicrophoneOn(bool on) { page_.SetSelected(kMicOption, on); }

void CVoice6533ControlUI::ShowMonitoringOn(bool on) { page_.SetSelected(kMonitorOption, on); }

void CVoice6533ControlUI::SetMicrophoneSlider(int value) { page_.SetValue(kMicSlider, value); }

int CVoice6533ControlUI::GetMicrophoneSlider() const { return Slider(kMicSlider); }

void CVoice6533ControlUI::SetMonitoringSlider(int value) { page_.SetValue(kMonitorSlider, value); }

int CVoice6533ControlUI::GetMonitoringSlider() const { return Slider(kMonitorSlider); }

void CVoice6533ControlUI::SetCustomNameText(std::string_view text) { page_.SetText(kCustomEdit, text); }

std::string CVoice6533ControlUI::GetCustomNameText() const { return page_.Text(kCustomEdit); }

void CVoice6533ControlUI::AddCustomName(std::string_view name) {
    if (!page_.HasControl(kCustomCombo)) return;
    std::vector<std::string> items = page_.Items(kCustomCombo);
    items.emplace_back(name);
    page_.SetItems(kCustomCombo, items);
}

int CVoice6533ControlUI::GetCustomSelection() const {
    return page_.HasControl(kCustomCombo) ? page_.CurrentIndex(kCustomCombo) : -1;
}

int CVoice6533ControlUI::CustomCount() const { return static_cast<int>(page_.Items(kCustomCombo).size()); }

std::string CVoice6533ControlUI::CustomName(int index) const {
    const std::vector<std::string> items = page_.Items(kCustomCombo);
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                : std::string();
}

void CVoice6533ControlUI::SelectCustom(int index) {
    page_.SetCurrentIndex(kCustomCombo, index >= 0 && index < CustomCount() ? index : -1);
    page_.SetText(kCustomEdit, "");
}

void CVoice6533ControlUI::RemoveCustom(int index) {
    std::vector<std::string> items = page_.Items(kCustomCombo);
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    items.erase(items.begin() + index);
    page_.SetCurrentIndex(kCustomCombo, -1);
    page_.SetItems(kCustomCombo, items);
}

void CVoice6533ControlUI::ClearCustom() {
    page_.SetCurrentIndex(kCustomCombo, -1);
    page_.SetItems(kCustomCombo, {});
}

int CVoice6533ControlUI::Slider(std::string_view name) const { return page_.HasControl(name) ? page_.Value(name) : -1; }

void CMagicControlUI::ShowVoiceChangerOn(bool on) {
    page_.SetSelected(kMagicEnable, on);
    EnableVoices(on);
}

void CMagicControlUI::EnableVoices(bool enabled) { page_.SetEnabled(kMagicGroup, enabled); }

bool CMagicControlUI::IsVoiceChangerOn() const { return page_.Selected(kMagicEnable); }

void CMagicControlUI::ShowVoice(int n) {
    for (int option = 1; option <= kVoiceCount; ++option) page_.SetSelected(Numbered(kMagicOption, option), false);
    const bool valid = n >= 1 && n <= kVoiceCount;
    if (valid) page_.SetSelected(Numbered(kMagicOption, n), true);
    voice_ = valid ? n : 0;
}

}  // namespace vandrel::audio
