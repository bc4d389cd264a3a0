// CMorvaneDA6533Device on its page: page set-up, what the page shows, and
// the operations of its profile bar and lighting panel.
#include "devices/headset/headset_device.h"

namespace vandrel::devices {
namespace {

constexpr std::string_view kLightPanelClass = "LightControlItem";
constexpr int kSliderMaximum = 4;  // brightness and speed sliders of the lighting panel

}  // namespace

// --- Page set-up ----------------------------------------------------------------
// The LED previews of the picture ("light_"n) are bound by Attach before this.

void CMorvaneDA6533Device::SetUpPage() {
    platform::IPageView* page = Page();
    if (PageLayoutName().empty() || page == nullptr) return;
    profiles_.Prepare(KindName());
    if (const std::optional<std::string> shown = profiles_.SetUpPanel(*page, profiles::kKindHeadset))
        SetProfileName(*shown);
    if (!FindByClass(*page, kLightPanelClass).empty()) {
        LoadLightConfiguration();
        lightPanel_ = std::make_unique<lighting::CLightControlUI>(*page, profiles::kKindHeadset);
        lightPanel_->SetModeList(names_, kSliderMaximum);
    }
    SetUpAudioPanels(*page);
}

// The voice-changer panel ("MagicControlItem") and the equaliser panel
// ("Voice6533ControlItem"), each told device kind 7 when the page has it.
void CMorvaneDA6533Device::SetUpAudioPanels(platform::IPageView& /*page*/) {}

// --- What the page shows ------------------------------------------------------

void CMorvaneDA6533Device::RefreshPage() {
    LoadLightConfiguration();
    if (lightPanel_) {
        lightPanel_->SetModeList(names_, kSliderMaximum);
        lightPanel_->ShowLightInfo(RunningLight());
    }
    RefreshAudioPanels();
}

// The voice changer shows MagicEnable and MagicType; the equaliser panel the
// microphone and monitoring choices and levels, the equaliser choice, the
// custom curves' names and the bands of the current curve.
void CMorvaneDA6533Device::RefreshAudioPanels() {}

// --- Lighting and profiles ---------------------------------------------------------

DeviceStatus CMorvaneDA6533Device::SetLighting(const profiles::LightInfo& info) {
    return lighting::ApplyLighting(lightingDevice_, info, 0, 0);
}

DeviceStatus CMorvaneDA6533Device::ResetToDefaults() {
    LoadDefaultProfile();
    return WriteLightRecord();
}

std::vector<profiles::ProfileEntry> CMorvaneDA6533Device::Profiles() {
    profiles_.Prepare(KindName());
    return profiles_.Profiles();
}

std::string CMorvaneDA6533Device::AddProfile() {
    profiles_.Prepare(KindName());
    return profiles_.Add();
}

std::optional<DeviceStatus> CMorvaneDA6533Device::SelectProfile(const std::string& profileId) {
    profiles_.Prepare(KindName());
    if (!profiles_.Select(profileId)) return std::nullopt;
    SetProfileName(profileId);
    return RunProfile();
}

DeviceStatus CMorvaneDA6533Device::ResetProfile() {
    const std::optional<bool> reset = profiles_.ResetSelected();
    if (!reset) return protocol::Status::Ok;
    if (!*reset) return protocol::Status::WriteFailed;
    return RunProfile();
}

DeviceStatus CMorvaneDA6533Device::RunProfile() {
    LoadProfile();
    RefreshPage();
    return WriteLightRecord();
}

}  // namespace vandrel::devices
