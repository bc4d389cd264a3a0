// CMorvaneDA6533Device: the USB headset (device type 7, cable only) and the
// logic of its page.
//
// What it does:
//   - keeps the headset's light record (headset_record.h) in step with the
//     profile's lighting and writes it when the lighting changes;
//   - reads the record back when asked (Resynchronise);
//   - runs the lighting thread over its 13 LEDs with its own wave and two
//     reactive effects (headset_lighting.h);
//   - sends the colours as twelve LED output reports (never command 0x12)
//     on the LED stream's worker, under the stream's rule: a frame when the
//     colours change, again 5 ms after a failure (slower after several), and
//     once a second;
//   - shows the profile list and the lighting panel of its page. The sound
//     settings (microphone, monitoring, equaliser, voice) have their panels
//     on the same page; their places are marked in headset_device_page.cpp.
//
// Failures: a record read that fails leaves the kept record, the running
// lighting and the profile as they were; with the transport closed nothing is
// read. A record write that fails leaves the settings in the profile, returns
// the failing status and posts DeviceMessage::kSettingsWriteFailed once, until
// a write succeeds again. An output report that the headset does not take in
// kReportTimeoutMs ends that frame (the stream sends it again later).
//
// Threads: the UI thread calls everything public. The lighting thread runs
// RunLightingPass; the stream's worker sends the output reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_profiles.h"
#include "devices/headset/headset_light_adapter.h"
#include "devices/headset/headset_lighting.h"
#include "devices/headset/headset_record.h"
#include "devices/lighting_thread.h"
#include "devices/usb_device.h"
#include "lighting/engine.h"
#include "lighting/light_control.h"
#include "platform/tick_source.h"
#include "profiles/da6533_profile_data.h"
#include "profiles/light_names.h"

namespace vandrel::devices {

class CMorvaneDA6533Device : public CMorvaneUSBDevice, public ILighting, public IProfiles {
public:
    // One output report may take this long before the frame is given up.
    static constexpr int kReportTimeoutMs = 50;

    CMorvaneDA6533Device();
    // `ticks` paces the lighting thread (the monotonic clock when null) and
    // must outlive the device.
    explicit CMorvaneDA6533Device(platform::IHidBackend& backend, platform::ITickSource* ticks = nullptr);
    ~CMorvaneDA6533Device() override;

    // --- The base's operations ------------------------------------------------
    // Loads the profile, refreshes the page, restarts the lighting and the
    // LED output. The headset has no device table to read.
    void Connect() override;
    void OnTransportReopened() override;
    // Reads the light record of the active onboard profile into the running
    // lighting and the profile, then refreshes the page. Returns at once while
    // the transport is closed; a failed read changes nothing.
    void Resynchronise() override;
    void LoadProfile() override;
    void RefreshPage() override;
    void LoadDefaultProfile() override;
    void SetProfilePaths() override;
    std::string GetProfilePath() const override { return profile_.GetProfilePath(); }
    void SaveProfile() override;
    void SetLightNameIndex(int index) override;
    void SetLighting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) override;
    void LoadLightConfiguration();
    // The profile's lighting into the running lighting and the kept record;
    // its light lists become the device's.
    int ApplyProfileLighting();
    // The kept record as the headset takes it (effect code, 4 - speed), 21
    // bytes at onboardProfile x 64 between commands 0x01 and 0x02.
    protocol::Status WriteLightRecord(int onboardProfile = 0);

    // --- Lighting -------------------------------------------------------------
    void StepWave();
    void StepReactiveBand();
    void StepReactiveSpread();
    void StepColourCycle();
    void StepBreathing();
    void StepStatic();
    void StepFlashing();
    void StepAllOff();
    // One pass of the lighting thread: takes in the running settings (a new
    // effect restarts the reactive state with one mark on the ring), runs the
    // effect's step or the custom light list, then the per-LED overlay. Only
    // while the lighting thread is not running (Connect starts it).
    void RunLightingPass();
    void SetLightingPaused(bool paused);

    // --- Capabilities -----------------------------------------------------------
    lighting::CLightControlUI* LightPanel() override { return lightPanel_.get(); }
    lighting::ILightingDevice& LightingDevice() override { return lightingDevice_; }
    DeviceStatus SetLighting(const profiles::LightInfo& info) override;
    profiles::CDeviceProfileUI* ProfilePanel() override { return profiles_.Panel(); }
    std::vector<profiles::ProfileEntry> Profiles() override;
    std::string AddProfile() override;
    std::optional<DeviceStatus> SelectProfile(const std::string& profileId) override;
    DeviceStatus ResetProfile() override;
    DeviceStatus ResetToDefaults() override;

    // --- State ------------------------------------------------------------------
    headset::LightRecord RecordCopy() const;
    const profiles::LightNames& LightNames() const { return names_; }
    profiles::CDa6533Profiledata& Profile() { return profile_; }
    protocol::Status LastWriteStatus() const { return lastWriteStatus_.load(); }

protected:
    void SetUpPage() override;
    protocol::Status StreamLightFrame(const LightFrame& frame) override;

private:
    // The sound settings' panels: set up with the page, shown with it.
    void SetUpAudioPanels(platform::IPageView& page);
    void RefreshAudioPanels();
    void ApplyRunningLight(const profiles::LightInfo& next);
    void LightingChanged();
    DeviceStatus RunProfile();
    std::optional<std::uint32_t> NextStepTicks();

    std::unique_ptr<platform::ITickSource> ownTicks_;
    platform::ITickSource& ticks_;
    profiles::CDa6533Profiledata profile_;
    profiles::LightNames names_;
    mutable std::mutex recordMutex_;
    headset::LightRecord record_{};
    std::atomic<protocol::Status> lastWriteStatus_{protocol::Status::Ok};

    DeviceProfiles profiles_;
    std::unique_ptr<lighting::CLightControlUI> lightPanel_;
    CHeadsetLightingDevice lightingDevice_{*this};

    std::atomic<std::uint32_t> lightGeneration_{0};

    // The lighting thread's own.
    lighting::EngineState engine_;
    headset::ReactiveState reactive_;
    std::uint32_t paintedGeneration_ = ~std::uint32_t{0};
    std::uint32_t appliedListGeneration_ = ~std::uint32_t{0};
    std::unique_ptr<LightingThread> lightingThread_;  // last: stopped before the rest goes
};

}  // namespace vandrel::devices
