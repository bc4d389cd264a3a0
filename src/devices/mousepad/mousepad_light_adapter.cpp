#include "devices/mousepad/mousepad_light_adapter.h"

#include "devices/mousepad/mousepad_device.h"
#include "profiles/device_profile_ui.h"

namespace vandrel::devices {

int CMousePadLightingDevice::PanelKind() const { return profiles::kKindMousePad; }

bool CMousePadLightingDevice::IsOpen() const { return pad_.Transport().IsOpen(); }

void CMousePadLightingDevice::SetPaused(bool paused) { pad_.SetLightingPaused(paused); }

profiles::LightInfo CMousePadLightingDevice::GetLighting() const { return pad_.RunningLight(); }

void CMousePadLightingDevice::SetLighting(const profiles::LightInfo& info) {
    const profiles::LightWords words = profiles::ToWords(info);
    pad_.SetLighting(words[0], words[1], words[2], words[3]);
}

void CMousePadLightingDevice::SaveProfile() { pad_.SaveProfile(); }

int CMousePadLightingDevice::ApplyProfileLighting() { return pad_.ApplyProfileLighting(); }

protocol::Status CMousePadLightingDevice::WriteLightRecord(int onboardProfile, int /*byte0*/, int /*byte59*/,
                                                           int /*screenWidth*/, int /*screenHeight*/) {
    return pad_.WriteLightRecord(onboardProfile);
}

}  // namespace vandrel::devices
