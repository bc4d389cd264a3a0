#include "devices/mousepad/mousepad_device.h"

#include "platform/folders.h"
#include "platform/trace.h"

namespace vandrel::devices {
namespace {

using protocol::Status;

constexpr std::string_view kKindName = "MousePad";
constexpr std::string_view kLightConfigName = "zelbor_light";

// The pad's modes: the row of the interval table, the step (none: the
// custom light list, on every pass), and whether a frame painted with the
// current settings stays right until they change (nothing to animate).
// Modes from 9 on are the user's own effects: the custom light list too.
struct ModeRow {
    std::uint8_t intervalRow;
    void (CMorvaneMousePadDevice::*step)();
    bool still;
};
const std::array<ModeRow, 9> kModes{{
    {0, &CMorvaneMousePadDevice::StepWave, false},
    {1, &CMorvaneMousePadDevice::StepColourCycle, false},
    {2, &CMorvaneMousePadDevice::StepBreathing, false},
    {3, &CMorvaneMousePadDevice::StepStatic, true},
    {4, &CMorvaneMousePadDevice::StepFlashing, false},
    {5, nullptr, false},
    {6, &CMorvaneMousePadDevice::StepReactiveSpread, false},
    {7, &CMorvaneMousePadDevice::StepReactiveBand, false},
    {8, &CMorvaneMousePadDevice::StepAllOff, true},
}};
constexpr std::uint32_t kCustomListTicks = 1;

std::unique_ptr<platform::ITickSource> OwnTicks(platform::ITickSource* given) {
    return given == nullptr ? std::make_unique<platform::SteadyTickSource>() : nullptr;
}

Status FirstFailure(std::initializer_list<Status> statuses) {
    for (const Status status : statuses)
        if (status != Status::Ok) return status;
    return Status::Ok;
}

}  // namespace

CMorvaneMousePadDevice::CMorvaneMousePadDevice() : CMorvaneMousePadDevice(platform::DefaultHidBackend()) {}

CMorvaneMousePadDevice::CMorvaneMousePadDevice(platform::IHidBackend& backend, platform::ITickSource* ticks)
    : CMorvaneUSBDevice(backend), ownTicks_(OwnTicks(ticks)), ticks_(ticks != nullptr ? *ticks : *ownTicks_) {
    SetKindName(std::string(kKindName));
    SetLightConfigName(std::string(kLightConfigName));
    profile_.SetTemplatePath(platform::DefaultTemplatePath(kKindName));
    profile_.SetSectionIndex(0);
    mousepad::SeedReactive(engine_, reactive_);
    Offer<ILighting>(*this);
    Offer<IProfiles>(*this);
    lightingThread_ = std::make_unique<LightingThread>(
        ticks_, LightingSchedule{[this] { return NextStepTicks(); }, [this] { RunLightingPass(); }});
}

CMorvaneMousePadDevice::~CMorvaneMousePadDevice() {
    lightingThread_->Stop();
    Shutdown();
}

// --- Reading the pad ------------------------------------------------------------

void CMorvaneMousePadDevice::Connect() {
    static_cast<void>(ReadInfoBlock());
    // Without a profile panel (no page, or a page without one) the pad runs
    // the profile its list has selected.
    if (ProfileName().empty()) {
        profiles_.Prepare(KindName());
        SetProfileName(profiles_.SelectedId());
    }
    LoadProfile();
    RefreshPage();
    lightingThread_->Stop();
    lightingThread_->Start();
    RestartStream();
}

void CMorvaneMousePadDevice::OnTransportReopened() {
    CMorvaneUSBDevice::OnTransportReopened();
    lightingThread_->Wake();
}

// The pad is asked whatever answers it gave before: the information block
// is taken only when it was read.
Status CMorvaneMousePadDevice::ReadInfoBlock() {
    protocol::CDeviceTransport& t = Transport();
    if (!t.IsOpen()) return Status::ReadFailed;
    const std::unique_lock sequence = TrySequence(OwedRead::kConnect);
    if (!sequence.owns_lock()) return Status::ReadFailed;
    static_cast<void>(protocol::CMD_SEQUENCE_BEGIN(t));
    InfoBlock info{};
    const Status status = protocol::CMD_READ_INFO(t, info.data());
    static_cast<void>(protocol::CMD_SEQUENCE_END(t));
    if (status != Status::Ok) return status;
    info_ = info;
    infoRead_ = true;
    return Status::Ok;
}

void CMorvaneMousePadDevice::Resynchronise() {
    if (ReadLightRecord() == Status::Ok) RefreshPage();
}

// Read into a buffer of its own: what a failed read left unread is never
// taken for the pad's settings (it would be written back as zeros).
Status CMorvaneMousePadDevice::ReadLightRecord() {
    protocol::CDeviceTransport& t = Transport();
    if (!t.IsOpen()) return Status::ReadFailed;
    std::unique_lock sequence = TrySequence(OwedRead::kResync);
    if (!sequence.owns_lock()) return Status::ReadFailed;
    std::uint8_t onboard = 0;
    if (const Status status = protocol::CMD_READ_AT(t, &onboard, 1, 0); status != Status::Ok) return status;
    mousepad::ReadBuffer read{};
    const auto offset = static_cast<std::uint16_t>(onboard * mousepad::kReadStride);
    if (const Status status = protocol::CMD_READ_AT(t, read.data(), read.size(), offset); status != Status::Ok)
        return status;
    sequence.unlock();

    mousepad::Record kept{};
    {
        const std::lock_guard lock(recordMutex_);
        record_ = mousepad::RecordFromRead(read, onboard, record_, names_.modes);
        kept = record_;
    }
    const profiles::LightInfo light = mousepad::LightingFromRecord(kept, RunningLight());
    ApplyRunningLight(light);
    const profiles::LightWords words = profiles::ToWords(light);
    profile_.SetLightInfo(words[0], words[1], words[2], words[3]);
    SaveProfile();
    return Status::Ok;
}

mousepad::Record CMorvaneMousePadDevice::RecordCopy() const {
    const std::lock_guard lock(recordMutex_);
    return record_;
}

// --- Writing the light record -----------------------------------------------------

Status CMorvaneMousePadDevice::WriteLightRecord(int onboardProfile) {
    const mousepad::Record sent = mousepad::RecordToSend(RecordCopy(), names_.modes);
    protocol::CDeviceTransport& t = Transport();
    if (!t.IsOpen()) {
        lastWriteStatus_.store(Status::ReadFailed);
        return Status::ReadFailed;
    }
    const Status status = [&] {
        const std::lock_guard sequence(SequenceLock());
        const Status begin = protocol::CMD_SEQUENCE_BEGIN(t);
        const auto offset = static_cast<std::uint16_t>(onboardProfile * static_cast<int>(mousepad::kWriteStride));
        const Status write = protocol::CMD_WRITE_AT(t, sent.data(), sent.size(), offset);
        const Status end = protocol::CMD_SEQUENCE_END(t);
        return FirstFailure({begin, write, end});
    }();
    lastWriteStatus_.store(status);
    NoteSettingsWrite(status, "mouse pad did not take its light record");
    return status;
}

// --- Profile ----------------------------------------------------------------------

void CMorvaneMousePadDevice::SetProfilePaths() {
    devices::SetProfilePaths(profile_, KindName(), ProfileName(), LightConfigName());
}

void CMorvaneMousePadDevice::LoadProfile() {
    LoadProfileFile(profile_, KindName(), ProfileName(), LightConfigName());
    ApplyProfileLighting();
}

void CMorvaneMousePadDevice::LoadDefaultProfile() {
    if (!LoadTemplate(profile_, KindName())) return;
    ApplyProfileLighting();
    SaveProfile();
    RefreshPage();
}

// A failed write is traced by the store; the settings stay in memory and the
// next change writes the whole profile again.
void CMorvaneMousePadDevice::SaveProfile() { static_cast<void>(profile_.Save()); }

void CMorvaneMousePadDevice::SetLightNameIndex(int index) {
    CMorvaneUSBDevice::SetLightNameIndex(index);
    profile_.SetSectionIndex(0);
}

void CMorvaneMousePadDevice::LoadLightConfiguration() {
    LoadLightNames(names_, KindName(), LightConfigName(), GetLightNameIndex());
}

// --- Lighting -----------------------------------------------------------------------

void CMorvaneMousePadDevice::SetLighting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
    CMorvaneUSBDevice::SetLighting(w0, w1, w2, w3);
    profile_.SetLightInfo(w0, w1, w2, w3);
    LightingChanged();
}

int CMorvaneMousePadDevice::ApplyProfileLighting() {
    const profiles::LightInfo light = profile_.GetLightInfo();
    ApplyRunningLight(light);
    {
        const std::lock_guard lock(recordMutex_);
        mousepad::PutLighting(record_, light);
    }
    TakeLightLists(profile_);
    LightingChanged();
    return 1;
}

void CMorvaneMousePadDevice::ApplyRunningLight(const profiles::LightInfo& next) {
    const profiles::LightWords words = profiles::ToWords(next);
    CMorvaneUSBDevice::SetLighting(words[0], words[1], words[2], words[3]);
    LightingChanged();
}

void CMorvaneMousePadDevice::LightingChanged() {
    lightGeneration_.fetch_add(1);
    lightingThread_->Wake();
}

void CMorvaneMousePadDevice::SetLightingPaused(bool paused) {
    Transport().SetPaused(paused);
    if (!paused) lightingThread_->Wake();
}

std::optional<std::uint32_t> CMorvaneMousePadDevice::NextStepTicks() {
    protocol::CDeviceTransport& t = Transport();
    if (!t.IsOpen() || t.IsPaused()) return std::nullopt;
    if (lightGeneration_.load() != paintedGeneration_ || LightListGeneration() != appliedListGeneration_) return 0;
    const profiles::LightInfo light = RunningLight();
    if (light.SelectItem >= kModes.size() || kModes[light.SelectItem].step == nullptr) return kCustomListTicks;
    const ModeRow& row = kModes[light.SelectItem];
    if (row.still && !HasLightList()) return std::nullopt;
    return lighting::Interval(lighting::IntervalTable::kDevice, row.intervalRow, light.Speed);
}

void CMorvaneMousePadDevice::RunLightingPass() {
    const std::uint32_t generation = lightGeneration_.load();
    const std::uint32_t lists = LightListGeneration();
    const std::uint64_t now = ticks_.Now();
    // Each new effect starts from a cleared reactive state with one mark on
    // the ring, so that the reactive effects have a light to run round.
    if (lighting::LoadLightInfo(engine_, RunningLight())) {
        lighting::ResetEffect(engine_, now);
        mousepad::SeedReactive(engine_, reactive_);
    }
    if (lists != appliedListGeneration_) {
        engine_.overlay.Reset(now);
        engine_.player.Rewind(now);
        appliedListGeneration_ = lists;
    }
    const std::uint8_t mode = engine_.light.SelectItem;
    if (mode < kModes.size() && kModes[mode].step != nullptr) {
        (this->*kModes[mode].step)();
    } else {
        PlayEffectList(engine_.player, engine_.light.Speed, now);
    }
    ApplyOverlay(engine_.overlay, now);
    paintedGeneration_ = generation;
    LedsMayHaveChanged();
}

void CMorvaneMousePadDevice::StepBreathing() { lighting::StepBreathing(engine_, Leds()); }
void CMorvaneMousePadDevice::StepStatic() { lighting::StepStatic(engine_, Leds()); }
void CMorvaneMousePadDevice::StepColourCycle() { lighting::StepColourCycle(engine_, Leds()); }
void CMorvaneMousePadDevice::StepFlashing() { lighting::StepFlashing(engine_, Leds(), ticks_.Now()); }
void CMorvaneMousePadDevice::StepAllOff() { lighting::StepAllOff(Leds()); }
void CMorvaneMousePadDevice::StepWave() { mousepad::StepWave(engine_, Leds()); }
void CMorvaneMousePadDevice::StepReactiveBand() { mousepad::StepReactiveBand(engine_, reactive_, Leds()); }
void CMorvaneMousePadDevice::StepReactiveSpread() { mousepad::StepReactiveSpread(engine_, reactive_, Leds()); }

}  // namespace vandrel::devices
