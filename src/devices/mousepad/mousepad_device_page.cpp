// CMorvaneMousePadDevice on its page: page set-up, what the page shows, and
// the operations of its profile bar and lighting panel.
#include "devices/mousepad/mousepad_device.h"

namespace vandrel::devices {
namespace {

constexpr std::string_view kLightPanelClass = "LightControlItem";
constexpr int kSliderMaximum = 4;  // brightness and speed sliders of the lighting panel

}  // namespace

// The LED previews inside the picture's panel ("mousepad_device_key_light",
// user data "light_"n) are bound by Attach; here the profile bar and the
// lighting panel.
void CMorvaneMousePadDevice::SetUpPage() {
    platform::IPageView* page = Page();
    if (PageLayoutName().empty() || page == nullptr) return;
    profiles_.Prepare(KindName());
    if (const std::optional<std::string> shown = profiles_.SetUpPanel(*page, profiles::kKindMousePad))
        SetProfileName(*shown);
    if (!FindByClass(*page, kLightPanelClass).empty()) {
        LoadLightConfiguration();
        lightPanel_ = std::make_unique<lighting::CLightControlUI>(*page, profiles::kKindMousePad);
        ShowModeList();
    }
}

void CMorvaneMousePadDevice::ShowModeList() {
    if (lightPanel_) lightPanel_->SetModeList(names_, kSliderMaximum);
}

void CMorvaneMousePadDevice::RefreshPage() {
    LoadLightConfiguration();
    if (!lightPanel_) return;
    ShowModeList();
    lightPanel_->ShowLightInfo(RunningLight());
}

DeviceStatus CMorvaneMousePadDevice::SetLighting(const profiles::LightInfo& info) {
    return lighting::ApplyLighting(lightingDevice_, info, 0, 0);
}

DeviceStatus CMorvaneMousePadDevice::ResetToDefaults() {
    LoadDefaultProfile();
    return WriteLightRecord();
}

std::vector<profiles::ProfileEntry> CMorvaneMousePadDevice::Profiles() {
    profiles_.Prepare(KindName());
    return profiles_.Profiles();
}

std::string CMorvaneMousePadDevice::AddProfile() {
    profiles_.Prepare(KindName());
    return profiles_.Add();
}

std::optional<DeviceStatus> CMorvaneMousePadDevice::SelectProfile(const std::string& profileId) {
    profiles_.Prepare(KindName());
    if (!profiles_.Select(profileId)) return std::nullopt;
    SetProfileName(profileId);
    return RunProfile();
}

DeviceStatus CMorvaneMousePadDevice::ResetProfile() {
    const std::optional<bool> reset = profiles_.ResetSelected();
    if (!reset) return protocol::Status::Ok;
    if (!*reset) return protocol::Status::WriteFailed;
    return RunProfile();
}

// The profile the list selects runs: loaded, shown and written.
DeviceStatus CMorvaneMousePadDevice::RunProfile() {
    LoadProfile();
    RefreshPage();
    return WriteLightRecord();
}

}  // namespace vandrel::devices
