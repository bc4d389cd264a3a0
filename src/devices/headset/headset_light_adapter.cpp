#include "devices/headset/headset_light_adapter.h"

#include "devices/headset/headset_device.h"
#include "profiles/device_profile_ui.h"

namespace vandrel::devices {

int CHeadsetLightingDevice::PanelKind() const { return profiles::kKindHeadset; }

bool CHeadsetLightingDevice::IsOpen() const { return headset_.Transport().IsOpen(); }

void CHeadsetLightingDevice::SetPaused(bool paused) { headset_.SetLightingPaused(paused); }

profiles::LightInfo CHeadsetLightingDevice::GetLighting() const { return headset_.RunningLight(); }

void CHeadsetLightingDevice::SetLighting(const profiles::LightInfo& info) {
    const profiles::LightWords words = profiles::ToWords(info);
    headset_.SetLighting(words[0], words[1], words[2], words[3]);
}

void CHeadsetLightingDevice::SaveProfile() { headset_.SaveProfile(); }

int CHeadsetLightingDevice::ApplyProfileLighting() { return headset_.ApplyProfileLighting(); }

protocol::Status CHeadsetLightingDevice::WriteLightRecord(int onboardProfile, int /*byte0*/, int /*byte59*/,
                                                          int /*screenWidth*/, int /*screenHeight*/) {
    return headset_.WriteLightRecord(onboardProfile);
}

}  // namespace vandrel::devices
