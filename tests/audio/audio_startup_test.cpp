#include "audio/audio_startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/simulated_audio_config.h"

namespace vandrel::audio {
namespace {

constexpr AudioDeviceRecord kRender{1, 1, 0, 1};
constexpr AudioDeviceRecord kCapture{2, 2, 0, 1};

TEST(AudioTextTest, NumbersAreReadFromTheStartOfTheText) {
    struct Case {
        const char* text;
        std::int32_t integer;
        double fraction;
    };
    const std::vector<Case> cases = {
        {"12", 12, 12.0}, {"-3", -3, -3.0}, {"0.375", 0, 0.375}, {"7abc", 7, 7.0}, {"abc", 0, 0.0}, {"", 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingInteger(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(LeadingFraction(c.text), c.fraction) << c.text;
    }
}

TEST(AudioDevicesTest, RenderChoiceFollowsTheTypeOrderAmongActiveDevices) {
    struct Case {
        const char* what;
        std::vector<AudioDeviceRecord> render;
        std::vector<AudioDeviceRecord> capture;
        AudioDeviceRecord chosenRender;
        AudioDeviceRecord chosenCapture;
    };
    const std::vector<Case> cases = {
        {"an active type 4 beats an inactive type 1", {{10, 1, 0, 0}, {11, 4, 0, 1}}, {}, {11, 4, 0, 1}, {}},
        {"type 1 before 12, 7 and 4",
         {{10, 4, 0, 1}, {11, 7, 0, 1}, {12, 12, 0, 1}, {13, 1, 0, 1}},
         {},
         {13, 1, 0, 1},
         {}},
        {"type 12 before 7", {{10, 7, 0, 1}, {11, 12, 0, 1}}, {}, {11, 12, 0, 1}, {}},
        {"no active device: none chosen", {{10, 1, 0, 0}, {11, 3, 0, 1}}, {}, {}, {}},
        {"capture takes the first type 2 whatever its state",
         {kRender},
         {{20, 3, 0, 1}, {21, 2, 0, 0}, {22, 2, 0, 1}},
         kRender,
         {21, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SimulatedAudioConfig config;
        for (const auto& r : c.render) config.AddDevice(Flow::Render, r);
        for (const auto& r : c.capture) config.AddDevice(Flow::Capture, r);
        AudioDevices devices;
        SelectAudioDevices(config, devices);
        EXPECT_EQ(devices.render.record, c.chosenRender) << c.what;
        EXPECT_EQ(devices.capture.record, c.chosenCapture) << c.what;
    }
}

TEST(AudioDevicesTest, FeatureListsNeedSevenNonEmptyItems) {
    struct Case {
        const char* text;
        std::optional<std::array<std::uint32_t, 3>> words;
    };
    const std::vector<Case> cases = {
        {"131072,0,0,0,9,0,7", std::array<std::uint32_t, 3>{131072, 9, 7}},
        {"1,2,3,4,5,6", std::nullopt},
        {"1,2,3,,5,6,7", std::nullopt},
        {",131072,,0,0,0,9,0,7,", std::array<std::uint32_t, 3>{131072, 9, 7}},
        {"", std::nullopt},
        {"4294967295,0,0,0,2147483648,0,7x", std::array<std::uint32_t, 3>{0xFFFFFFFFU, 0x80000000U, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFeatureList(c.text), c.words) << c.text;
}

TEST(AudioDevicesTest, AShortOrFailedFeatureListKeepsTheWords) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: the read fails
        FeatureRead read;
        std::uint32_t word0;
    };
    const std::vector<Case> cases = {
        {"seven items", "131072,0,0,0,9,0,7", FeatureRead::Ok, 131072},
        {"six items", "131072,0,0,0,9,0", FeatureRead::Short, 5},
        {"seven places, one empty", "131072,0,,0,9,0,7", FeatureRead::Short, 5},
        {"failed read", std::nullopt, FeatureRead::Failed, 5},
    };
    for (const Case& c : cases) {
        SimulatedAudioConfig config;
        config.AddDevice(Flow::Capture, kCapture);
        if (c.text) config.SetText(kCapture, "GetSupportFeature", *c.text);
        if (!c.text) config.FailReads("GetSupportFeature");
        ChosenDevice device{kCapture, {5, 6, 7}};
        EXPECT_EQ(ReadFeatureWords(config, device), c.read) << c.what;
        EXPECT_EQ(device.features[0], c.word0) << c.what;
    }
}

TEST(AudioDevicesTest, AnUnchosenRecordFailsEveryCallBeforeTheBackEnd) {
    SimulatedAudioConfig config = SimulatedAudioConfig::Headset();
    config.AddDevice(Flow::Render, AudioDeviceRecord{});  // a back end listing an all-zero record
    config.SetText(AudioDeviceRecord{}, "MuteControl", "0");
    std::string text = "old";
    EXPECT_EQ(config.GetProperty({}, "MuteControl", kNoExtra, text), PropertyStatus::Failed);
    EXPECT_EQ(text, "");
    EXPECT_EQ(config.SetProperty({}, "MuteControl", std::int32_t{1}, kNoExtra), PropertyStatus::Failed);
    EXPECT_TRUE(config.Calls().empty());
    EXPECT_EQ(config.Text({}, "MuteControl"), "0");

    AudioDevices none;
    EnsureAudioDefaults(config, none);
    EXPECT_TRUE(config.Calls().empty());
}

// Every property the defaults step reads, with its device.
std::vector<std::pair<AudioDeviceRecord, std::string>> SettingProperties() {
    std::vector<std::pair<AudioDeviceRecord, std::string>> properties = {
        {kRender, "VirtualSurroundEffectControl"},
        {kCapture, "Enable_ENC_LFX"},
        {kCapture, "VolumeControl"},
        {kRender, "Enable_EQ_GFX"},
        {kRender, "Enable_RFX_GFX"},
        {kRender, "RFX_ENVIRONMENT"},
        {kRender, "RFX_ROOMSIZE"},
        {kCapture, "MuteControl"},
        {kCapture, "VolumeScalarControl"},
        {kCapture, "AAVolumeControl"},
        {kCapture, "AAMuteControl"},
        {kCapture, "AAVolumeScalarControl"},
        {kCapture, "Enable_MAGICVOICE"},
        {kCapture, "MagicVoice_Selection"},
    };
    for (int band = 1; band <= 10; ++band) properties.emplace_back(kRender, "EQ_Slider" + std::to_string(band));
    return properties;
}

// One property of each kind of default: read once, written once only when it
// never had a value.
TEST(AudioDefaultsTest, OnlyNeverSetPropertiesGetTheirDefault) {
    struct Case {
        const char* what;
        const char* name;
        AudioDeviceRecord device;
        bool set;   // has a value
        bool fail;  // reads fail
        std::size_t writes;
        PropertyExtra writeExtra;
        PropertyValue value;
    };
    const PropertyExtra surround = std::array<std::int32_t, 3>{4, -1, 0};
    const std::vector<Case> cases = {
        {"never set level", "VolumeScalarControl", kCapture, false, false, 1, Channel(-1), 0.0F},
        {"set level", "VolumeScalarControl", kCapture, true, false, 0, {}, {}},
        {"failed level read", "VolumeScalarControl", kCapture, false, true, 0, {}, {}},
        {"never set monitoring", "AAVolumeControl", kCapture, false, false, 1, Channel(0), 0.0F},
        {"never set band", "EQ_Slider7", kRender, false, false, 1, kNoExtra, std::int32_t{0}},
        {"never set surround", "VirtualSurroundEffectControl", kRender, false, false, 1, surround, std::int32_t{0}},
        {"never set noise filter", "Enable_ENC_LFX", kCapture, false, false, 1, kNoExtra, std::int32_t{0}},
        {"failed voice read", "MagicVoice_Selection", kCapture, false, true, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SimulatedAudioConfig config = SimulatedAudioConfig::Headset();
        AudioDevices devices;
        SelectAudioDevices(config, devices);
        // Every other property has a value: only the case's property counts.
        for (const auto& [device, name] : SettingProperties()) {
            if (c.set || name != c.name) config.SetText(device, name, "1");
        }
        if (c.fail) config.FailReads(c.name);
        config.ClearCalls();

        EnsureAudioDefaults(config, devices);
        const auto writes = config.Writes();
        ASSERT_EQ(writes.size(), c.writes) << c.what;
        EXPECT_EQ(config.Calls().size(), 24 + c.writes) << c.what;  // every property read once
        if (c.writes == 1) {
            EXPECT_EQ(writes[0].name, c.name) << c.what;
            EXPECT_EQ(writes[0].device, c.device) << c.what;
            EXPECT_EQ(writes[0].extra, c.writeExtra) << c.what;
            EXPECT_EQ(writes[0].value, c.value) << c.what;
        }
    }
}

TEST(AudioStartTest, StartStopsWhereTheServiceOrTheOutputIsMissing) {
    SimulatedAudioConfig gone = SimulatedAudioConfig::Headset();
    gone.SetReachable(false);
    AudioDevices devices;
    EXPECT_EQ(StartAudio(gone, devices).outcome, AudioStart::NoServer);
    EXPECT_TRUE(gone.Calls().empty());
    EXPECT_FALSE(devices.render.record.Chosen());

    SimulatedAudioConfig noOutput;
    noOutput.AddDevice(Flow::Capture, kCapture);
    EXPECT_EQ(StartAudio(noOutput, devices).outcome, AudioStart::NoRenderDevice);
    EXPECT_TRUE(noOutput.Calls().empty());

    SimulatedAudioConfig fresh = SimulatedAudioConfig::Headset();
    const AudioStartResult ready = StartAudio(fresh, devices);
    EXPECT_EQ(ready.outcome, AudioStart::Ready);
    EXPECT_EQ(ready.captureFeatures, FeatureRead::Ok);
    EXPECT_TRUE(devices.VoiceChangerAvailable());
    EXPECT_EQ(fresh.Writes().size(), 24U);  // a fresh device: every default written once
    EXPECT_EQ(fresh.Text(kCapture, "VolumeScalarControl"), "0");
}

}  // namespace
}  // namespace vandrel::audio
