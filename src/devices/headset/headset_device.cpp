#include "devices/headset/headset_device.h"

#include <array>

#include "platform/folders.h"
#include "platform/trace.h"
#include "protocol/commands.h"

namespace vandrel::devices {
namespace {

using protocol::Status;

constexpr std::string_view kKindName = "HD";
constexpr std::string_view kLightConfigName = "zelbor_light";

// The step of each effect index the headset plays itself, and whether a
// frame painted with the current settings stays right until they change.
// Index 5 and indexes from 9 on play the custom light list on every pass.
struct ModeRow {
    void (CMorvaneDA6533Device::*step)();
    bool still;
};
constexpr std::size_t kCustomListMode = 5;
const std::array<ModeRow, 9> kModes{{
    {&CMorvaneDA6533Device::StepWave, false},
    {&CMorvaneDA6533Device::StepColourCycle, false},
    {&CMorvaneDA6533Device::StepBreathing, false},
    {&CMorvaneDA6533Device::StepStatic, true},
    {&CMorvaneDA6533Device::StepFlashing, false},
    {nullptr, false},
    {&CMorvaneDA6533Device::StepReactiveSpread, false},
    {&CMorvaneDA6533Device::StepReactiveBand, false},
    {&CMorvaneDA6533Device::StepAllOff, true},
}};
constexpr std::uint32_t kCustomListTicks = 1;

const ModeRow* RowOf(std::size_t mode) {
    return mode < kModes.size() && kModes[mode].step != nullptr ? &kModes[mode] : nullptr;
}

std::unique_ptr<platform::ITickSource> OwnTicks(platform::ITickSource* given) {
    return given == nullptr ? std::make_unique<platform::SteadyTickSource>() : nullptr;
}

}  // namespace

CMorvaneDA6533Device::CMorvaneDA6533Device() : CMorvaneDA6533Device(platform::DefaultHidBackend()) {}

CMorvaneDA6533Device::CMorvaneDA6533Device(platform::IHidBackend& backend, platform::ITickSource* ticks)
    : CMorvaneUSBDevice(backend), ownTicks_(OwnTicks(ticks)), ticks_(ticks != nullptr ? *ticks : *ownTicks_) {
    SetKindName(std::string(kKindName));
    SetLightConfigName(std::string(kLightConfigName));
    profile_.SetTemplatePath(platform::DefaultTemplatePath(kKindName));
    profile_.SetSectionIndex(0);
    Offer<ILighting>(*this);
    Offer<IProfiles>(*this);
    lightingThread_ = std::make_unique<LightingThread>(
        ticks_, LightingSchedule{[this] { return NextStepTicks(); }, [this] { RunLightingPass(); }});
}

CMorvaneDA6533Device::~CMorvaneDA6533Device() {
    lightingThread_->Stop();
    Shutdown();
}

void CMorvaneDA6533Device::Connect() {
    // Without a profile panel the headset runs the profile its list selects.
    if (ProfileName().empty()) {
        profiles_.Prepare(KindName());
        SetProfileName(profiles_.SelectedId());
    }
    LoadProfile();
    // The sound device's state is read here, before the page shows it.
    RefreshPage();
    lightingThread_->Stop();
    lightingThread_->Start();
    RestartStream();
}

void CMorvaneDA6533Device::OnTransportReopened() {
    CMorvaneUSBDevice::OnTransportReopened();
    lightingThread_->Wake();
}

// --- The light record -------------------------------------------------------------

void CMorvaneDA6533Device::Resynchronise() {
    protocol::CDeviceTransport& t = Transport();
    if (!t.IsOpen()) return;
    headset::ReadBuffer read{};
    std::uint8_t onboard = 0;
    {
        const std::lock_guard sequence(SequenceLock());
        if (protocol::CMD_READ_AT(t, &onboard, 1, 0) != Status::Ok) return;
        const auto offset = static_cast<std::uint16_t>(onboard * headset::kReadStride);
        if (protocol::CMD_READ_AT(t, read.data(), read.size(), offset) != Status::Ok) return;
    }
    const headset::LightRecord kept = headset::RecordFromRead(read, onboard, names_.modes);
    {
        const std::lock_guard lock(recordMutex_);
        record_ = kept;
    }
    const profiles::LightInfo light = headset::LightingFromRecord(kept, RunningLight());
    ApplyRunningLight(light);
    const profiles::LightWords words = profiles::ToWords(light);
    profile_.SetLightInfo(words[0], words[1], words[2], words[3]);
    SaveProfile();
    RefreshPage();
}

headset::LightRecord CMorvaneDA6533Device::RecordCopy() const {
    const std::lock_guard lock(recordMutex_);
    return record_;
}

Status CMorvaneDA6533Device::WriteLightRecord(int onboardProfile) {
    const headset::LightRecord sent = headset::RecordToWrite(RecordCopy(), names_.modes);
    protocol::CDeviceTransport& t = Transport();
    if (!t.IsOpen()) {
        lastWriteStatus_.store(Status::WriteFailed);
        return Status::WriteFailed;
    }
    const Status status = [&] {
        const std::lock_guard sequence(SequenceLock());
        const Status begin = protocol::CMD_SEQUENCE_BEGIN(t);
        const auto offset = static_cast<std::uint16_t>(onboardProfile * static_cast<int>(headset::kWriteStride));
        const Status write = protocol::CMD_WRITE_AT(t, sent.data(), sent.size(), offset);
        const Status end = protocol::CMD_SEQUENCE_END(t);
        for (const Status s : {begin, write, end})
            if (s != Status::Ok) return s;
        return Status::Ok;
    }();
    lastWriteStatus_.store(status);
    NoteSettingsWrite(status, "headset did not take its light record");
    return status;
}

// --- LED output --------------------------------------------------------------------

Status CMorvaneDA6533Device::StreamLightFrame(const LightFrame& frame) {
    protocol::CDeviceTransport& t = Transport();
    // A command in progress has the channel: this frame gives way and is sent again.
    if (t.IsBusy()) return Status::Dropped;
    const headset::LedReports reports = headset::BuildLedReports(std::span(frame.bytes).first(frame.length));
    Status status = Status::Ok;
    const std::lock_guard light(t.LightLock());
    const std::lock_guard io(t.IoLock());
    for (const headset::LedReport& report : reports) {
        std::size_t written = 0;
        const platform::IoStatus sent =
            t.WiredChannel().WriteReport(report.data(), report.size(), &written, kReportTimeoutMs);
        if (sent == platform::IoStatus::Ok) continue;
        status = Status::WriteFailed;
        // A report refused does not stop the others; one not taken in time
        // ends the frame, so that a stalled headset holds the channel once.
        if (sent == platform::IoStatus::TimedOut || sent == platform::IoStatus::Cancelled) break;
    }
    return status;
}

// --- Profile ---------------------------------------------------------------------------

void CMorvaneDA6533Device::SetProfilePaths() {
    devices::SetProfilePaths(profile_, KindName(), ProfileName(), LightConfigName());
}

void CMorvaneDA6533Device::LoadProfile() {
    LoadProfileFile(profile_, KindName(), ProfileName(), LightConfigName());
    ApplyProfileLighting();
    // The sound settings of the profile (system block, current curve, custom
    // names) are taken in here.
}

void CMorvaneDA6533Device::LoadDefaultProfile() {
    if (!LoadTemplate(profile_, KindName())) return;
    ApplyProfileLighting();
    SaveProfile();
    RefreshPage();
}

void CMorvaneDA6533Device::SaveProfile() { static_cast<void>(profile_.Save()); }

void CMorvaneDA6533Device::SetLightNameIndex(int index) {
    CMorvaneUSBDevice::SetLightNameIndex(index);
    profile_.SetSectionIndex(0);
}

void CMorvaneDA6533Device::LoadLightConfiguration() {
    LoadLightNames(names_, KindName(), LightConfigName(), GetLightNameIndex());
}

// --- Lighting ----------------------------------------------------------------------------

void CMorvaneDA6533Device::SetLighting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
    CMorvaneUSBDevice::SetLighting(w0, w1, w2, w3);
    profile_.SetLightInfo(w0, w1, w2, w3);
    LightingChanged();
}

int CMorvaneDA6533Device::ApplyProfileLighting() {
    const profiles::LightInfo light = profile_.GetLightInfo();
    ApplyRunningLight(light);
    {
        const std::lock_guard lock(recordMutex_);
        headset::PutLighting(record_, light);
    }
    TakeLightLists(profile_);
    LightingChanged();
    return 1;
}

void CMorvaneDA6533Device::ApplyRunningLight(const profiles::LightInfo& next) {
    const profiles::LightWords words = profiles::ToWords(next);
    CMorvaneUSBDevice::SetLighting(words[0], words[1], words[2], words[3]);
    LightingChanged();
}

void CMorvaneDA6533Device::LightingChanged() {
    lightGeneration_.fetch_add(1);
    lightingThread_->Wake();
}

void CMorvaneDA6533Device::SetLightingPaused(bool paused) {
    Transport().SetPaused(paused);
    if (!paused) lightingThread_->Wake();
}

std::optional<std::uint32_t> CMorvaneDA6533Device::NextStepTicks() {
    protocol::CDeviceTransport& t = Transport();
    if (!t.IsOpen() || t.IsPaused()) return std::nullopt;
    if (lightGeneration_.load() != paintedGeneration_ || LightListGeneration() != appliedListGeneration_) return 0;
    const profiles::LightInfo light = RunningLight();
    const ModeRow* row = RowOf(light.SelectItem);
    if (row == nullptr) return kCustomListTicks;
    if (row->still && !HasLightList()) return std::nullopt;
    return lighting::BlinkPeriod(light.Speed);
}

void CMorvaneDA6533Device::RunLightingPass() {
    const std::uint32_t generation = lightGeneration_.load();
    const std::uint32_t lists = LightListGeneration();
    const std::uint64_t now = ticks_.Now();
    if (lighting::LoadLightInfo(engine_, RunningLight())) {
        // Each new effect starts its reactive state afresh, with one mark on
        // the ring so that the reactive effects have something to move.
        lighting::ResetEffect(engine_, now);
        reactive_.Restart();
    }
    if (lists != appliedListGeneration_) {
        engine_.overlay.Reset(now);
        engine_.player.Rewind(now);
        appliedListGeneration_ = lists;
    }
    if (const ModeRow* row = RowOf(engine_.light.SelectItem)) (this->*row->step)();
    else PlayEffectList(engine_.player, engine_.light.Speed, now);
    ApplyOverlay(engine_.overlay, now);
    paintedGeneration_ = generation;
    LedsMayHaveChanged();
}

void CMorvaneDA6533Device::StepWave() { headset::StepWave(engine_.counters, lighting::RunningLook(engine_), Leds()); }
void CMorvaneDA6533Device::StepReactiveBand() {
    headset::StepReactiveBand(engine_.counters, reactive_, lighting::RunningLook(engine_), Leds());
}
void CMorvaneDA6533Device::StepReactiveSpread() {
    headset::StepReactiveSpread(engine_.counters, reactive_, lighting::RunningLook(engine_), Leds());
}
void CMorvaneDA6533Device::StepColourCycle() { lighting::StepColourCycle(engine_, Leds()); }
void CMorvaneDA6533Device::StepBreathing() { lighting::StepBreathing(engine_, Leds()); }
void CMorvaneDA6533Device::StepStatic() { lighting::StepStatic(engine_, Leds()); }
void CMorvaneDA6533Device::StepFlashing() { lighting::StepFlashing(engine_, Leds(), ticks_.Now()); }
void CMorvaneDA6533Device::StepAllOff() { lighting::StepAllOff(Leds()); }

}  // namespace vandrel::devices
