#include "audio/headset_audio.h"

#include <algorithm>
#include <cctype>

#include "profiles/utf_text.h"

namespace vandrel::audio {
namespace {

using namespace audio_controls;

constexpr std::array<Curve, 12> kPresets = {{
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
}};

constexpr int kCustom = CVoice6533ControlUI::kCustomPreset;
constexpr int kMaxCustomNames = profiles::CDa6533Profiledata::kCustomSlotCount;

std::string BandProperty(int band) { return "EQ_Slider" + std::to_string(band + 1); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::vector<int> AsVector(const Curve& curve) { return {curve.begin(), curve.end()}; }

Curve AsCurve(const std::vector<int>& gains) {
    Curve curve{};
    std::copy_n(gains.begin(), std::min(gains.size(), curve.size()), curve.begin());
    return curve;
}

// Which control of the voice panel a notify event comes from, with its number
// (option 1..13, band 0..9, voice 1..4); -1 when the name is not numbered.
int NumberAfter(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return -1;
    const std::string_view digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return -1;
    return digits.size() > 3 ? -1 : LeadingInteger(digits);
}

}  // namespace

const Curve& PresetCurve(int preset) { return kPresets.at(static_cast<std::size_t>(std::clamp(preset, 1, 12) - 1)); }

int Hundredths(double fraction) {
    // Levels are fractions of 0 to 1; whatever else a device answers (a
    // huge value, "nan") must not reach the conversion to int.
    if (!(fraction > 0.0)) return 0;
    return static_cast<int>(static_cast<float>(std::min(fraction, 1.0)) * 100.0F);
}

HeadsetAudioSettings::HeadsetAudioSettings(platform::IPageView& page, AudioConfig* config,
                                           profiles::CDa6533Profiledata& profile)
    : page_(page), config_(config), profile_(profile), voice_(page), magic_(page) {}

void HeadsetAudioSettings::LoadFromProfile() {
    block_ = profile_.GetHeadsetSystem();
    names_.clear();
    for (const std::u16string& name : profile_.GetCustomNames()) names_.push_back(profiles::ToUtf8(name));
    const bool custom = block_[kEqType] == kCustom;
    curve_ = ProfileCurve(custom, custom ? ChosenSlot() : block_[kEqType]);
}

Curve HeadsetAudioSettings::ProfileCurve(bool custom, int slot) {
    if (!custom) return AsCurve(profile_.GetPresetCurve(slot));
    // Only a named slot is read: reading a slot past the stored curves would
    // add curves to the profile.
    return IsSlot(slot) ? AsCurve(profile_.GetCustomCurve(slot)) : Curve{};
}

int HeadsetAudioSettings::ChosenSlot() const {
    const int slot = block_[kCustomIndex];
    return IsSlot(slot) ? slot : -1;
}

AudioStartResult HeadsetAudioSettings::Start() {
    AudioStartResult result;
    connected_ = false;
    if (config_ != nullptr) result = StartAudio(*config_, devices_);
    connected_ = result.outcome == AudioStart::Ready;
    if (!connected_) {
        ShowPanelsState(result.outcome == AudioStart::NoRenderDevice ? audio_texts::kNoDevice
                                                                     : audio_texts::kNoService);
        return result;
    }
    ShowPanelsState({});
    ReadAudioState();
    return result;
}

void HeadsetAudioSettings::ShowPanelsState(std::string_view reason) {
    const bool enabled = reason.empty();
    page_.SetEnabled(kVoicePanel, enabled);
    page_.SetEnabled(kMagicPanel, enabled);
    const auto note = [this](std::string_view control, std::string_view id) {
        page_.SetVisible(control, !id.empty());
        if (id.empty()) {
            page_.SetText(control, "");
        } else {
            page_.SetTextId(control, id);
        }
    };
    note(kVoiceNote, reason);
    note(kMagicNote, enabled && !devices_.VoiceChangerAvailable() ? audio_texts::kVoiceUnavailable : reason);
}

PropertyStatus HeadsetAudioSettings::Read(const ChosenDevice& device, std::string_view name, const PropertyExtra& extra,
                                          std::string& text) {
    text.clear();
    if (!connected_) return PropertyStatus::Failed;
    return config_->GetProperty(device.record, name, extra, text);
}

PropertyStatus HeadsetAudioSettings::Write(const ChosenDevice& device, std::string_view name, PropertyValue value,
                                           const PropertyExtra& extra) {
    if (!connected_) return PropertyStatus::Failed;
    return config_->SetProperty(device.record, name, value, extra);
}

void HeadsetAudioSettings::ReadAudioState() {
    const ChosenDevice& mic = devices_.capture;
    std::string text;
    const auto ok = [&](const ChosenDevice& device, std::string_view name, const PropertyExtra& extra) {
        return Read(device, name, extra, text) == PropertyStatus::Ok;
    };
    for (const char* name : {"GetMaxVol", "GetMinVol", "GetVolStep"}) ok(mic, name, kNoExtra);
    ok(mic, "VolumeControl", Channel(-1));
    if (ok(mic, "MuteControl", kNoExtra)) {
        rawMicMute_ = LeadingInteger(text);
        block_[kMicInSelect] = rawMicMute_ == 0 ? 1 : 0;
    }
    if (ok(mic, "VolumeScalarControl", Channel(-1))) block_[kMicInValue] = Hundredths(LeadingFraction(text));
    if (ok(mic, "GetAAMaxVol", kNoExtra)) {
        for (const char* name : {"GetAAMinVol", "GetAAVolStep"}) ok(mic, name, kNoExtra);
        ok(mic, "AAVolumeControl", Channel(0));
        if (ok(mic, "AAMuteControl", kNoExtra)) {
            rawMonitorMute_ = LeadingInteger(text);
            block_[kMonitorSelect] = rawMonitorMute_ == 0 ? 1 : 0;
        }
        if (ok(mic, "AAVolumeScalarControl", Channel(0))) block_[kMonitorValue] = Hundredths(LeadingFraction(text));
        // A custom choice that names no curve shows the bands the device has.
        const bool deviceBands = block_[kEqType] == kCustom && ChosenSlot() < 0;
        for (int band = 0; band < kBandCount; ++band) {
            if (ok(devices_.render, BandProperty(band), kNoExtra) && deviceBands) {
                curve_[static_cast<std::size_t>(band)] = LeadingInteger(text);
            }
        }
    }
    if (ok(mic, "Enable_MAGICVOICE", kNoExtra) && devices_.VoiceChangerAvailable()) {
        block_[kMagicEnable] = LeadingInteger(text);
    }
    if (ok(mic, "MagicVoice_Selection", kNoExtra)) {
        const int selection = LeadingInteger(text);
        if (selection >= 0 && selection < CMagicControlUI::kVoiceCount) block_[kMagicType] = selection + 1;
    }
}

void HeadsetAudioSettings::ShowSettings() {
    magic_.ShowVoiceChangerOn(block_[kMagicEnable] != 0);
    magic_.ShowVoice(block_[kMagicType]);
    voice_.ShowMicrophoneOn(block_[kMicInSelect] != 0);
    voice_.SetMicrophoneSlider(block_[kMicInValue]);
    voice_.ShowMonitoringOn(block_[kMonitorSelect] != 0);
    voice_.SetMonitoringSlider(block_[kMonitorValue]);
    voice_.ShowPreset(block_[kEqType]);
    voice_.ClearCustom();
    for (const std::string& name : names_) voice_.AddCustomName(name);
    voice_.SelectCustom(ChosenSlot());
    voice_.EnableCustomGroup(block_[kEqType] == kCustom);
    ShowCurve(curve_);
}

void HeadsetAudioSettings::Store() {
    profile_.SetHeadsetSystem(block_);
    Save();
}

void HeadsetAudioSettings::Save() { lastSave_ = profile_.Save(); }

void HeadsetAudioSettings::ShowCurve(const Curve& curve) {
    curve_ = curve;
    for (int band = 0; band < kBandCount; ++band) voice_.SetBand(band, curve_[static_cast<std::size_t>(band)]);
}

void HeadsetAudioSettings::WriteCurve() {
    const bool enabled = Write(devices_.render, "Enable_EQ_GFX", std::int32_t{1}) == PropertyStatus::Ok;
    for (int band = 0; band < kBandCount; ++band) {
        Write(devices_.render, BandProperty(band), std::int32_t{curve_[static_cast<std::size_t>(band)]});
    }
    if (connected_) {
        page_.SetVisible(kVoiceNote, !enabled);
        if (enabled) {
            page_.SetText(kVoiceNote, "");
        } else {
            page_.SetTextId(kVoiceNote, audio_texts::kEqualiserUnavailable);
        }
    }
}

void HeadsetAudioSettings::ToggleVoiceChanger() {
    const bool on = magic_.IsVoiceChangerOn();
    magic_.EnableVoices(on);
    Write(devices_.capture, "Enable_MAGICVOICE", std::int32_t{on ? 1 : 0});
    if (on) Write(devices_.capture, "Enable_MICECHO", std::int32_t{0});
    block_[kMagicEnable] = on ? 1 : 0;
    Store();
}

void HeadsetAudioSettings::SelectVoiceChanger(int voice) {
    if (voice < 1 || voice > CMagicControlUI::kVoiceCount) return;
    Write(devices_.capture, "MagicVoice_Selection", std::int32_t{voice - 1});
    block_[kMagicType] = voice;
    magic_.ShowVoice(voice);
    Store();
}

bool HeadsetAudioSettings::ToggleMute(int& raw, std::string_view property, Value select, bool monitoring) {
    const int before = raw;
    raw = raw == 0 ? 1 : 0;
    const auto show = [this, monitoring](bool on) {
        if (monitoring) {
            voice_.ShowMonitoringOn(on);
        } else {
            voice_.ShowMicrophoneOn(on);
        }
    };
    show(raw == 0);
    if (Write(devices_.capture, property, std::int32_t{raw}) != PropertyStatus::Ok) {
        // The page must not show a live microphone as off: back to what the
        // device still has.
        raw = before;
        show(raw == 0);
        return false;
    }
    block_[select] = raw == 0 ? 1 : 0;
    Store();
    return true;
}

void HeadsetAudioSettings::ToggleMicrophone() { ToggleMute(rawMicMute_, "MuteControl", kMicInSelect, false); }

void HeadsetAudioSettings::ToggleMonitoring() { ToggleMute(rawMonitorMute_, "AAMuteControl", kMonitorSelect, true); }

void HeadsetAudioSettings::SetLevel(int level, std::string_view property, std::int32_t channel,
                                    std::string_view followUp, std::int32_t followUpChannel, Value value) {
    if (level < 0) return;
    if (Write(devices_.capture, property, static_cast<float>(level) / 100.0F, Channel(channel)) != PropertyStatus::Ok) {
        return;
    }
    std::string ignored;
    Read(devices_.capture, followUp, Channel(followUpChannel), ignored);
    block_[value] = level;
    Store();
}

void HeadsetAudioSettings::SetMicrophoneLevel() {
    SetLevel(voice_.GetMicrophoneSlider(), "VolumeScalarControl", -1, "VolumeControl", -1, kMicInValue);
}

void HeadsetAudioSettings::SetMonitoringLevel() {
    SetLevel(voice_.GetMonitoringSlider(), "AAVolumeScalarControl", 0, "AAVolumeControl", 1, kMonitorValue);
}

void HeadsetAudioSettings::ApplyEqualiserPreset(int preset) {
    if (preset < 1 || preset > kCustom) return;
    if (preset == kCustom) {
        block_[kEqType] = kCustom;
        voice_.ShowPreset(kCustom);
        voice_.EnableCustomGroup(true);
        ApplyCustomEqualiser();
        Store();
        return;
    }
    ShowCurve(PresetCurve(preset));
    WriteCurve();
    block_[kEqType] = preset;
    voice_.ShowPreset(preset);
    voice_.EnableCustomGroup(false);
    profile_.SetHeadsetSystem(block_);
    profile_.SetPresetCurve(preset, AsVector(curve_));
    Save();
}

void HeadsetAudioSettings::SetEqualiserBand(int band) {
    if (band < 0 || band >= kBandCount) return;
    if (block_[kEqType] != kCustom) {
        block_[kEqType] = kCustom;
        voice_.ShowPreset(kCustom);
        voice_.SelectCustom(-1);
        voice_.EnableCustomGroup(true);
    }
    Write(devices_.render, BandProperty(band), std::int32_t{voice_.GetBand(band)});
}

void HeadsetAudioSettings::ApplyCustomEqualiser() {
    const int slot = voice_.GetCustomSelection();
    if (!IsSlot(slot)) return;
    ShowCurve(AsCurve(profile_.GetCustomCurve(slot)));
    WriteCurve();
    block_[kCustomIndex] = slot;
    Store();
}

int HeadsetAudioSettings::SaveCustomEqualiser() {
    const std::string name = voice_.GetCustomNameText();
    Curve curve{};
    for (int band = 0; band < kBandCount; ++band) curve[static_cast<std::size_t>(band)] = voice_.GetBand(band);
    int slot = voice_.GetCustomSelection();
    if (name.empty()) {
        if (!IsSlot(slot)) return kRefused;
    } else {
        if (voice_.CustomCount() >= kMaxCustomNames || names_.size() >= kMaxCustomNames) return kRefused;
        for (int i = 0; i < voice_.CustomCount(); ++i) {
            if (SameIgnoringCase(voice_.CustomName(i), name)) return kNameExists;
        }
        voice_.AddCustomName(name);
        names_.push_back(name);
        slot = static_cast<int>(names_.size()) - 1;
        voice_.SelectCustom(slot);
    }
    block_[kCustomIndex] = slot;
    profile_.SetHeadsetSystem(block_);
    profile_.SetCustomCurve(slot, AsVector(curve));
    if (!name.empty()) {
        std::vector<std::u16string> names;
        for (const std::string& n : names_) names.push_back(profiles::FromUtf8(n));
        profile_.SetCustomNames(names);
    }
    Save();
    return kSaved;
}

void HeadsetAudioSettings::DeleteCustomEqualiser() {
    const int slot = voice_.GetCustomSelection();
    if (!IsSlot(slot)) return;
    voice_.RemoveCustom(slot);
    // Later curves move down with their names.
    for (int i = slot; i + 1 < static_cast<int>(names_.size()); ++i) {
        profile_.SetCustomCurve(i, profile_.GetCustomCurve(i + 1));
    }
    names_.erase(names_.begin() + slot);
    std::vector<std::u16string> names;
    for (const std::string& n : names_) names.push_back(profiles::FromUtf8(n));

    const bool wasActive = block_[kEqType] == kCustom;
    if (!names_.empty()) {
        block_[kCustomIndex] = 0;
        voice_.SelectCustom(0);
        ShowCurve(AsCurve(profile_.GetCustomCurve(0)));
        if (wasActive) WriteCurve();
    } else {
        voice_.ShowPreset(1);
        block_[kEqType] = 1;
        ShowCurve(AsCurve(profile_.GetPresetCurve(1)));
        voice_.EnableCustomGroup(false);
        WriteCurve();
    }
    profile_.SetHeadsetSystem(block_);
    profile_.SetCustomNames(names);
    Save();
}

bool HeadsetAudioSettings::OnNotify(const platform::NotifyEvent& event, std::string* message) {
    const std::string_view name = event.control;
    if (event.type == "selectchanged") {
        if (name == audio_controls::kMagicEnable) return ToggleVoiceChanger(), true;
        if (name == kMicOption) return ToggleMicrophone(), true;
        if (name == kMonitorOption) return ToggleMonitoring(), true;
        // A choice acts when it is switched on; switching off its sibling
        // raises the event too.
        const bool switchedOn = event.wParam != 0;
        if (const int voice = NumberAfter(name, kMagicOption); voice >= 1 && voice <= CMagicControlUI::kVoiceCount) {
            if (!switchedOn && voice == magic_.ShownVoice()) magic_.ShowVoice(voice);  // stays chosen
            if (!switchedOn) return true;
            return SelectVoiceChanger(voice), true;
        }
        if (const int preset = NumberAfter(name, kPresetOption); preset >= 1 && preset <= kCustom) {
            if (!switchedOn && preset == voice_.ShownPreset()) voice_.ShowPreset(preset);  // stays chosen
            if (!switchedOn) return true;
            return ApplyEqualiserPreset(preset), true;
        }
    } else if (event.type == "valuechanged") {
        if (name == kMicSlider) return SetMicrophoneLevel(), true;
        if (name == kMonitorSlider) return SetMonitoringLevel(), true;
        if (const int band = NumberAfter(name, kBandSlider); band >= 0 && band < kBandCount) {
            return SetEqualiserBand(band), true;
        }
    } else if (event.type == "itemselect" && name == kCustomCombo) {
        return ApplyCustomEqualiser(), true;
    } else if (event.type == "click") {
        if (name == kSaveButton) {
            if (SaveCustomEqualiser() == kNameExists && message != nullptr) *message = audio_texts::kNameTaken;
            return true;
        }
        if (name == kDeleteButton) return DeleteCustomEqualiser(), true;
    }
    return false;
}

}  // namespace vandrel::audio
