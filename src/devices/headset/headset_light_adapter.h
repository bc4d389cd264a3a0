// CHeadsetLightingDevice: the headset as the lighting panel sees it. Every
// call goes straight to the headset.
#pragma once

#include "lighting/light_control.h"

namespace vandrel::devices {

class CMorvaneDA6533Device;

class CHeadsetLightingDevice final : public lighting::ILightingDevice {
public:
    explicit CHeadsetLightingDevice(CMorvaneDA6533Device& headset) : headset_(headset) {}

    int PanelKind() const override;
    bool IsOpen() const override;
    void SetPaused(bool paused) override;
    profiles::LightInfo GetLighting() const override;
    void SetLighting(const profiles::LightInfo& info) override;
    void SaveProfile() override;
    int ApplyProfileLighting() override;
    // The headset keeps one record: the screen size and bytes 0 and 59 are
    // not its own.
    protocol::Status WriteLightRecord(int onboardProfile, int byte0, int byte59, int screenWidth,
                                      int screenHeight) override;

private:
    CMorvaneDA6533Device& headset_;
};

}  // namespace vandrel::devices
