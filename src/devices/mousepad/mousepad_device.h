// CMorvaneMousePadDevice: the lighted mouse pad (device type 3, cable only)
// and the logic of its page. It has 15 LEDs and no keys; all it offers is
// lighting and the profiles it runs the lighting from.
//
// What it does:
//   - reads the information block when it connects (Connect);
//   - keeps a copy of the pad's light record (mousepad_record.h) in step
//     with the profile's lighting and writes it to the pad when the
//     lighting changes (WriteLightRecord);
//   - reads the record back when the pad asks for it: a notification 0x401
//     arms timer 1002, which runs Resynchronise 500 ms later;
//   - runs the lighting thread with the pad's modes and its three effects
//     of its own (wave, reactive band, reactive spread) and streams the
//     colours to the pad.
//
// Failures: a failed read leaves the kept record, the running lighting, the
// profile and the page as they were; with the transport closed Resynchronise
// returns at once. A record write that fails leaves the settings in the
// profile, returns the failing status and posts
// DeviceMessage::kSettingsWriteFailed to the main window once, until a write
// succeeds again.
//
// Threads: the UI thread calls everything public unless said otherwise. The
// lighting thread runs RunLightingPass and owns the engine state; the
// running settings reach it through the base's running lighting.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_profiles.h"
#include "devices/lighting_thread.h"
#include "devices/mousepad/mousepad_light_adapter.h"
#include "devices/mousepad/mousepad_lighting.h"
#include "devices/mousepad/mousepad_record.h"
#include "devices/usb_device.h"
#include "lighting/engine.h"
#include "lighting/light_control.h"
#include "platform/tick_source.h"
#include "profiles/basic_profile_data.h"
#include "profiles/device_profile_ui.h"
#include "profiles/light_names.h"
#include "protocol/commands.h"

namespace vandrel::devices {

class CMorvaneMousePadDevice : public CMorvaneUSBDevice, public ILighting, public IProfiles {
public:
    static constexpr int kReactiveSpreadMode = 6;
    static constexpr int kReactiveBandMode = 7;

    using InfoBlock = std::array<std::uint8_t, protocol::kInfoBlockSize>;

    CMorvaneMousePadDevice();
    // `ticks` paces the lighting thread (the monotonic clock when null) and
    // must outlive the device.
    explicit CMorvaneMousePadDevice(platform::IHidBackend& backend, platform::ITickSource* ticks = nullptr);
    ~CMorvaneMousePadDevice() override;

    // --- The base's operations ------------------------------------------------
    // Commands 0x01, 0x03 (the information block) and 0x02 when the
    // transport is open; then the profile, the page and a new start of the
    // lighting thread and the stream. The light record is read only when the
    // pad asks for it (Resynchronise).
    void Connect() override;
    void OnTransportReopened() override;
    // Reads the light record of the active onboard profile (byte 0 of the
    // memory) into the kept record, the running lighting and the profile,
    // then refreshes the page. Returns at once while the transport is closed;
    // a failed read changes nothing.
    void Resynchronise() override;
    int ApplyProfileLighting();
    void LoadProfile() override;
    void RefreshPage() override;
    // The template into the current profile (name and identifier stay).
    void LoadDefaultProfile() override;
    void LoadLightConfiguration();
    void SetProfilePaths() override;
    std::string GetProfilePath() const override { return profile_.GetProfilePath(); }
    void SaveProfile() override;
    void SetLightNameIndex(int index) override;
    void SetLighting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) override;
    // The kept record, with the mode's effect code and 4 - speed, as 21 bytes
    // at onboardProfile x 64 between commands 0x01 and 0x02. With the
    // transport closed nothing is sent (ReadFailed, not reported).
    protocol::Status WriteLightRecord(int onboardProfile = 0);

    // --- Lighting ---------------------------------------------------------------
    void StepBreathing();
    void StepStatic();
    void StepColourCycle();
    void StepFlashing();
    void StepAllOff();
    void StepWave();
    void StepReactiveBand();
    void StepReactiveSpread();
    // One pass of the lighting thread: takes in the running settings (a new
    // mode starts from a seeded reactive state), runs the mode's step or the
    // custom light list, then the per-LED overlay. Only while the lighting
    // thread is not running (Connect starts it).
    void RunLightingPass();
    void SetLightingPaused(bool paused);

    // --- Capabilities -------------------------------------------------------------
    lighting::ILightingDevice& LightingDevice() override { return lightingDevice_; }
    lighting::CLightControlUI* LightPanel() override { return lightPanel_.get(); }
    DeviceStatus SetLighting(const profiles::LightInfo& info) override;
    profiles::CDeviceProfileUI* ProfilePanel() override { return profiles_.Panel(); }
    std::vector<profiles::ProfileEntry> Profiles() override;
    std::string AddProfile() override;
    std::optional<DeviceStatus> SelectProfile(const std::string& profileId) override;
    DeviceStatus ResetProfile() override;
    DeviceStatus ResetToDefaults() override;

    // --- State ------------------------------------------------------------------
    const InfoBlock& Info() const { return info_; }
    bool InfoRead() const { return infoRead_; }
    mousepad::Record RecordCopy() const;
    const profiles::LightNames& LightNames() const { return names_; }
    protocol::Status LastWriteStatus() const { return lastWriteStatus_.load(); }
    // The lighting thread's reactive levels, for tests while it is stopped.
    const lighting::EngineState& Engine() const { return engine_; }

protected:
    void SetUpPage() override;

private:
    protocol::Status ReadInfoBlock();
    protocol::Status ReadLightRecord();
    void ApplyRunningLight(const profiles::LightInfo& next);
    void LightingChanged();
    DeviceStatus RunProfile();
    void ShowModeList();
    std::optional<std::uint32_t> NextStepTicks();

    std::unique_ptr<platform::ITickSource> ownTicks_;
    platform::ITickSource& ticks_;
    profiles::CBasicProfiledata profile_;
    profiles::LightNames names_;

    InfoBlock info_{};
    bool infoRead_ = false;
    mutable std::mutex recordMutex_;
    mousepad::Record record_{};
    std::atomic<protocol::Status> lastWriteStatus_{protocol::Status::Ok};

    DeviceProfiles profiles_;
    std::unique_ptr<lighting::CLightControlUI> lightPanel_;
    CMousePadLightingDevice lightingDevice_{*this};

    std::atomic<std::uint32_t> lightGeneration_{0};

    // The lighting thread's own.
    lighting::EngineState engine_;
    mousepad::ReactiveState reactive_;
    std::uint32_t paintedGeneration_ = ~std::uint32_t{0};
    std::uint32_t appliedListGeneration_ = ~std::uint32_t{0};

    std::unique_ptr<LightingThread> lightingThread_;  // last: stopped before the rest goes
};

}  // namespace vandrel::devices
