// CMousePadLightingDevice: the mouse pad as the lighting panel
// (CLightControlUI) sees it. Every call goes straight to the pad; pausing and
// resuming also parks and wakes the pad's lighting thread.
#pragma once

#include "lighting/light_control.h"

namespace vandrel::devices {

class CMorvaneMousePadDevice;

class CMousePadLightingDevice final : public lighting::ILightingDevice {
public:
    explicit CMousePadLightingDevice(CMorvaneMousePadDevice& pad) : pad_(pad) {}

    int PanelKind() const override;
    bool IsOpen() const override;
    void SetPaused(bool paused) override;
    profiles::LightInfo GetLighting() const override;
    void SetLighting(const profiles::LightInfo& info) override;
    void SaveProfile() override;
    int ApplyProfileLighting() override;
    // The pad takes the onboard profile only; the other values are the mouse's.
    protocol::Status WriteLightRecord(int onboardProfile, int byte0, int byte59, int screenWidth,
                                      int screenHeight) override;

private:
    CMorvaneMousePadDevice& pad_;
};

}  // namespace vandrel::devices
