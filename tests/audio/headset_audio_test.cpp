#include "audio/headset_audio.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/simulated_audio_config.h"
#include "profiles/json_file_store.h"
#include "profiles/utf_text.h"
#include "support/fake_page_view.h"
#include "support/temp_folder.h"

namespace vandrel::audio {
namespace {

using namespace audio_controls;
using Settings = HeadsetAudioSettings;
using testing::FakePageView;
using testing::TempFolder;

constexpr AudioDeviceRecord kRender{1, 1, 0, 1};
constexpr AudioDeviceRecord kCapture{2, 2, 0, 1};

std::string Numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

Curve AsCurveForTest(const std::vector<int>& gains) {
    Curve curve{};
    for (std::size_t b = 0; b < curve.size() && b < gains.size(); ++b) curve[b] = gains[b];
    return curve;
}

// A headset page with both panels, the headset's default profile in a
// temporary folder, and the simulated sound devices.
class HeadsetAudioTest : public ::testing::Test {
protected:
    HeadsetAudioTest() {
        for (int n = 1; n <= 13; ++n) page.Add(Numbered(kPresetOption, n));
        for (int b = 0; b < kBandCount; ++b) page.Add(Numbered(kBandSlider, b));
        for (int n = 1; n <= 4; ++n) page.Add(Numbered(kMagicOption, n));
        for (std::string_view name :
             {kVoicePanel, kVoiceNote, kMagicPanel, kMagicNote, kCustomGroup, kCustomCombo, kCustomEdit, kMicOption,
              kMicSlider, kMonitorOption, kMonitorSlider, kMagicEnable, kMagicGroup}) {
            page.Add(name);
        }
        std::filesystem::copy_file(std::string(VANDREL_DEFAULT_DATA_DIR) + "HD.Json", Path());
        profile.SetProfilePath(Path());
        profile.Load(Path());
    }

    std::string Path() const { return folder / "p.Json"; }
    Json::Value Saved() const { return profiles::CJsonFileStore().ReadJson(Path())["Device"][0]; }
    std::string FileText() const { return folder.Read("p.Json"); }

    // Custom curves named in the profile, curve i all (i + 1) * 2.
    void AddCustomCurves(const std::vector<std::u16string>& names) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            profile.SetCustomCurve(static_cast<int>(i), std::vector<int>(kBandCount, static_cast<int>(i + 1) * 2));
        }
        profile.SetCustomNames(names);
        ASSERT_EQ(profile.Save(), profiles::WriteStatus::Ok);
    }

    // Loads the profile, starts the sound settings and shows them.
    Settings& Start(AudioConfig* binding) {
        settings = std::make_unique<Settings>(page, binding, profile);
        settings->LoadFromProfile();
        settings->Start();
        settings->ShowSettings();
        config.ClearCalls();
        return *settings;
    }
    Settings& Start() { return Start(&config); }

    std::vector<std::pair<std::string, PropertyValue>> WrittenValues() const {
        std::vector<std::pair<std::string, PropertyValue>> values;
        for (const auto& call : config.Writes()) values.emplace_back(call.name, *call.value);
        return values;
    }

    static std::vector<std::pair<std::string, PropertyValue>> CurveWrites(const Curve& curve) {
        std::vector<std::pair<std::string, PropertyValue>> values = {{"Enable_EQ_GFX", std::int32_t{1}}};
        for (int b = 0; b < kBandCount; ++b) values.emplace_back("EQ_Slider" + std::to_string(b + 1), curve[b]);
        return values;
    }

    TempFolder folder;
    FakePageView page;
    profiles::CDa6533Profiledata profile;
    SimulatedAudioConfig config = SimulatedAudioConfig::Headset();
    std::unique_ptr<Settings> settings;
};

TEST_F(HeadsetAudioTest, APresetSwitchesTheEqualiserOnThenWritesItsBandsInOrder) {
    Settings& s = Start();
    for (const int preset : {5, 12, 1}) {
        config.ClearCalls();
        s.ApplyEqualiserPreset(preset);
        EXPECT_EQ(WrittenValues(), CurveWrites(PresetCurve(preset))) << preset;
        EXPECT_TRUE(page.Selected(Numbered(kPresetOption, preset))) << preset;
        EXPECT_FALSE(page.Enabled(kCustomGroup)) << preset;
        EXPECT_EQ(page.Value(Numbered(kBandSlider, 9)), PresetCurve(preset)[9]) << preset;
        EXPECT_EQ(Saved()["SystemSetStages"]["EqType"].asInt(), preset) << preset;
    }
    EXPECT_EQ(PresetCurve(5), Curve{});
}

TEST_F(HeadsetAudioTest, ABandMovedUnderAPresetSwitchesToCustomAndWritesThatBandOnly) {
    Settings& s = Start();
    s.ApplyEqualiserPreset(3);
    page.SetCurrentIndex(kCustomCombo, 0);
    config.ClearCalls();
    page.SetValue(Numbered(kBandSlider, 4), 6);
    EXPECT_TRUE(s.OnNotify({"valuechanged", Numbered(kBandSlider, 4)}));

    EXPECT_EQ(WrittenValues(), (std::vector<std::pair<std::string, PropertyValue>>{{"EQ_Slider5", std::int32_t{6}}}));
    EXPECT_TRUE(page.Selected(Numbered(kPresetOption, 13)));
    EXPECT_FALSE(page.Selected(Numbered(kPresetOption, 3)));
    EXPECT_EQ(page.CurrentIndex(kCustomCombo), -1);
    EXPECT_TRUE(page.Enabled(kCustomGroup));
    EXPECT_EQ(s.CurrentCurve(), PresetCurve(3));  // the curve and the profile stay
    EXPECT_EQ(Saved()["SystemSetStages"]["EqType"].asInt(), 3);
}

TEST_F(HeadsetAudioTest, LevelsAreWrittenAsFractionsAndReadAsTruncatedHundredths) {
    struct Case {
        const char* property;
        std::string_view slider;
        const char* key;
        PropertyExtra channel;
    };
    const std::vector<Case> cases = {
        {"VolumeScalarControl", kMicSlider, "MicInValue", Channel(-1)},
        {"AAVolumeScalarControl", kMonitorSlider, "MicMoniterValue", Channel(0)},
    };
    for (const Case& c : cases) {
        config.SetText(kCapture, c.property, "0.375");
        Settings& s = Start();
        EXPECT_EQ(page.Value(c.slider), 37) << c.property;

        page.SetValue(c.slider, 64);
        s.OnNotify({"valuechanged", std::string(c.slider)});
        ASSERT_EQ(config.Writes().size(), 1U) << c.property;
        EXPECT_EQ(config.Writes()[0].name, c.property);
        EXPECT_EQ(config.Writes()[0].value, PropertyValue(0.64F));
        EXPECT_EQ(config.Writes()[0].extra, c.channel);
        EXPECT_EQ(Saved()["SystemSetStages"][c.key].asInt(), 64) << c.property;

        config.ClearCalls();
        page.SetValue(c.slider, 37);
        s.OnNotify({"valuechanged", std::string(c.slider)});
        EXPECT_EQ(config.Writes()[0].value, PropertyValue(0.37F));
        EXPECT_EQ(config.Text(kCapture, c.property), "0.37");
        // A fresh start reads the level back.
        Start();
        EXPECT_EQ(page.Value(c.slider), 37) << c.property;
    }
    for (const auto& [fraction, hundredths] : std::vector<std::pair<double, int>>{{0.375, 37},
                                                                                  {0.37, 37},
                                                                                  {0.999, 99},
                                                                                  {1.0, 100},
                                                                                  {0.0, 0},
                                                                                  {0.01, 1},
                                                                                  {-0.5, 0},
                                                                                  {5e10, 100},
                                                                                  {std::nan(""), 0}}) {
        EXPECT_EQ(Hundredths(fraction), hundredths) << fraction;
    }
}

TEST_F(HeadsetAudioTest, AFailedLevelWriteChangesNothing) {
    config.SetText(kCapture, "VolumeScalarControl", "0.8");
    Settings& s = Start();
    const std::string before = FileText();
    config.FailWrites("VolumeScalarControl");
    page.SetValue(kMicSlider, 12);
    s.SetMicrophoneLevel();
    EXPECT_EQ(s.Block()[Settings::kMicInValue], 80);
    EXPECT_EQ(FileText(), before);
}

TEST_F(HeadsetAudioTest, AFailedMuteWriteLeavesTheRawValueAndTheOptionAsTheDeviceHasThem) {
    struct Case {
        std::string_view option;
        const char* property;
        Settings::Value select;
        bool fail;
    };
    const std::vector<Case> cases = {
        {kMicOption, "MuteControl", Settings::kMicInSelect, false},
        {kMicOption, "MuteControl", Settings::kMicInSelect, true},
        {kMonitorOption, "AAMuteControl", Settings::kMonitorSelect, false},
        {kMonitorOption, "AAMuteControl", Settings::kMonitorSelect, true},
    };
    for (const Case& c : cases) {
        config = SimulatedAudioConfig::Headset();
        config.SetText(kCapture, c.property, "0");  // live
        config.SetText(kCapture, "GetAAMaxVol", "0");
        Settings& s = Start();
        ASSERT_TRUE(page.Selected(c.option));
        if (c.fail) config.FailWrites(c.property);
        const std::string before = FileText();

        page.SetSelected(c.option, false);  // the user's click
        s.OnNotify({"selectchanged", std::string(c.option)});
        EXPECT_EQ(page.Selected(c.option), c.fail) << c.property << c.fail;
        EXPECT_EQ(s.Block()[c.select], c.fail ? 1 : 0) << c.property << c.fail;
        if (c.fail) {
            EXPECT_EQ(FileText(), before) << c.property;
            // The next click tries the same change again.
            config = SimulatedAudioConfig::Headset();
            config.SetText(kCapture, c.property, "0");
            s.Start();
            config.ClearCalls();
            s.OnNotify({"selectchanged", std::string(c.option)});
            ASSERT_EQ(config.Writes().size(), 1U);
            EXPECT_EQ(config.Writes()[0].value, PropertyValue(std::int32_t{1})) << c.property;
        } else {
            EXPECT_EQ(config.Text(kCapture, c.property), "1");
        }
    }
}

TEST_F(HeadsetAudioTest, CustomNamesAreUniqueIgnoringCaseAndAtMostTwenty) {
    AddCustomCurves({u"Bass"});
    Settings& s = Start();
    struct Case {
        const char* name;
        int result;
    };
    const std::vector<Case> cases = {
        {"bASS", Settings::kNameExists}, {"Treble", Settings::kSaved}, {"TREBLE", Settings::kNameExists}};
    for (const Case& c : cases) {
        page.SetText(kCustomEdit, c.name);
        EXPECT_EQ(s.SaveCustomEqualiser(), c.result) << c.name;
    }
    page.SetText(kCustomEdit, "bass");
    std::string message;
    EXPECT_TRUE(s.OnNotify({"click", std::string(kSaveButton)}, &message));
    EXPECT_EQ(message, "message_text_5");

    for (int i = 2; i < 20; ++i) {
        page.SetText(kCustomEdit, "Curve " + std::to_string(i));
        ASSERT_EQ(s.SaveCustomEqualiser(), Settings::kSaved) << i;
    }
    page.SetText(kCustomEdit, "One too many");
    EXPECT_EQ(s.SaveCustomEqualiser(), Settings::kRefused);
    EXPECT_EQ(Saved()["CustomEQNameInfo"].size(), 20U);
    EXPECT_TRUE(config.Writes().empty());  // saving writes nothing to the headset

    page.SetText(kCustomEdit, "");
    page.SetCurrentIndex(kCustomCombo, -1);
    EXPECT_EQ(s.SaveCustomEqualiser(), Settings::kRefused);
}

TEST_F(HeadsetAudioTest, SavingKeepsTheBandsOfTheSlidersInTheNewSlot) {
    Settings& s = Start();
    for (int b = 0; b < kBandCount; ++b) page.SetValue(Numbered(kBandSlider, b), b - 5);
    page.SetText(kCustomEdit, "Mine");
    ASSERT_EQ(s.SaveCustomEqualiser(), Settings::kSaved);
    EXPECT_EQ(page.CurrentIndex(kCustomCombo), 0);
    EXPECT_EQ(Saved()["CustomEQHzValueInfo"][0][9]["value"].asInt(), 4);
    EXPECT_EQ(Saved()["CustomEQNameInfo"][0]["Name"].asString(), "Mine");
    EXPECT_EQ(Saved()["SystemSetStages"]["CustomEqSeletIndex"].asInt(), 0);
}

TEST_F(HeadsetAudioTest, DeletingTheOnlyCurveAppliesPresetOne) {
    AddCustomCurves({u"Only"});
    Settings& s = Start();
    s.ApplyEqualiserPreset(13);
    page.SetCurrentIndex(kCustomCombo, 0);
    config.ClearCalls();
    EXPECT_TRUE(s.OnNotify({"click", std::string(kDeleteButton)}));

    EXPECT_EQ(Saved()["CustomEQNameInfo"].size(), 0U);
    EXPECT_TRUE(Saved()["CustomEQNameInfo"].isArray());
    EXPECT_EQ(Saved()["SystemSetStages"]["EqType"].asInt(), 1);
    EXPECT_TRUE(page.Selected(Numbered(kPresetOption, 1)));
    EXPECT_FALSE(page.Enabled(kCustomGroup));
    const Curve preset1 = AsCurveForTest(profile.GetPresetCurve(1));
    EXPECT_EQ(WrittenValues(), CurveWrites(preset1));
    EXPECT_EQ(page.Value(Numbered(kBandSlider, 7)), preset1[7]);
}

TEST_F(HeadsetAudioTest, DeletingACurveMovesTheLaterCurvesDownWithTheirNames) {
    struct Case {
        const char* what;
        int eqType;
        bool applied;
    };
    for (const Case& c : std::vector<Case>{{"custom active", 13, true}, {"preset active", 4, false}}) {
        profile.Load(Path());
        AddCustomCurves({u"A", u"B", u"C"});
        Settings& s = Start();
        s.ApplyEqualiserPreset(c.eqType);
        page.SetCurrentIndex(kCustomCombo, 0);
        config.ClearCalls();
        s.DeleteCustomEqualiser();

        const Json::Value saved = Saved();
        ASSERT_EQ(saved["CustomEQNameInfo"].size(), 2U) << c.what;
        EXPECT_EQ(saved["CustomEQNameInfo"][0]["Name"].asString(), "B") << c.what;
        EXPECT_EQ(saved["CustomEQHzValueInfo"][0][0]["value"].asInt(), 4) << c.what;  // B's curve
        EXPECT_EQ(saved["CustomEQHzValueInfo"][1][0]["value"].asInt(), 6) << c.what;  // C's curve
        EXPECT_EQ(page.Items(kCustomCombo), (std::vector<std::string>{"B", "C"})) << c.what;
        EXPECT_EQ(page.CurrentIndex(kCustomCombo), 0) << c.what;
        EXPECT_EQ(page.Value(Numbered(kBandSlider, 3)), 4) << c.what;
        EXPECT_EQ(config.Writes().empty(), !c.applied) << c.what;
        if (c.applied) {
            EXPECT_EQ(WrittenValues(), CurveWrites(Curve{4, 4, 4, 4, 4, 4, 4, 4, 4, 4})) << c.what;
        }
    }
}

TEST_F(HeadsetAudioTest, ACustomIndexThatNamesNoCurveChoosesNone) {
    for (const int index : {-1, 1000000, 2}) {
        profile.Load(Path());
        AddCustomCurves({u"A", u"B"});
        profiles::HeadsetSystem block = profile.GetHeadsetSystem();
        block[Settings::kEqType] = 13;
        block[Settings::kCustomIndex] = index;
        profile.SetHeadsetSystem(block);
        ASSERT_EQ(profile.Save(), profiles::WriteStatus::Ok);
        for (int b = 0; b < kBandCount; ++b) config.SetText(kRender, "EQ_Slider" + std::to_string(b + 1), "3");
        // The device reports what the profile holds, so a store changes no length.
        const std::vector<std::pair<const char*, const char*>> levels = {
            {"VolumeScalarControl", "1"}, {"MuteControl", "0"},          {"AAVolumeScalarControl", "0.5"},
            {"AAMuteControl", "1"},       {"MagicVoice_Selection", "0"}, {"Enable_MAGICVOICE", "0"}};
        for (const auto& [name, text] : levels) config.SetText(kCapture, name, text);
        const auto sizeBefore = std::filesystem::file_size(Path());

        Settings& s = Start();
        EXPECT_EQ(page.CurrentIndex(kCustomCombo), -1) << index;
        EXPECT_EQ(s.CurrentCurve(), (Curve{3, 3, 3, 3, 3, 3, 3, 3, 3, 3})) << index;  // as the device has them
        EXPECT_EQ(page.Value(Numbered(kBandSlider, 0)), 3) << index;

        page.SetCurrentIndex(kCustomCombo, -1);
        s.ApplyCustomEqualiser();
        EXPECT_TRUE(config.Writes().empty()) << index;

        s.ToggleMicrophone();  // a store
        EXPECT_EQ(std::filesystem::file_size(Path()), sizeBefore) << index;
        EXPECT_EQ(Saved()["CustomEQHzValueInfo"].size(), 2U) << index;
    }
}

TEST_F(HeadsetAudioTest, WithoutTheSoundDevicesThePanelsAreDisabledAndNothingIsCalled) {
    struct Case {
        const char* what;
        bool binding;
        bool reachable;
        bool output;
        std::string_view note;
    };
    const std::vector<Case> cases = {
        {"no binding", false, true, true, audio_texts::kNoService},
        {"no sound service", true, false, true, audio_texts::kNoService},
        {"no headset output", true, true, false, audio_texts::kNoDevice},
        {"ready", true, true, true, ""},
    };
    for (const Case& c : cases) {
        config = c.output ? SimulatedAudioConfig::Headset() : SimulatedAudioConfig();
        config.SetReachable(c.reachable);
        Settings& s = Start(c.binding ? &config : nullptr);
        const bool ready = c.note.empty();
        EXPECT_EQ(s.Connected(), ready) << c.what;
        EXPECT_EQ(page.Enabled(kVoicePanel), ready) << c.what;
        EXPECT_EQ(page.Enabled(kMagicPanel), ready) << c.what;
        EXPECT_EQ(page.Text(kVoiceNote), c.note) << c.what;
        EXPECT_EQ(page.Visible(kVoiceNote), !ready) << c.what;

        s.ApplyEqualiserPreset(2);
        s.ToggleMicrophone();
        EXPECT_EQ(config.Calls().empty(), !ready) << c.what;
        EXPECT_EQ(Saved()["SystemSetStages"]["EqType"].asInt(), 2) << c.what;  // stored all the same
    }
}

TEST_F(HeadsetAudioTest, AVoiceChangerTheSystemCannotBuildIsStoredAndMarkedUnavailable) {
    config.SetText(kCapture, "GetSupportFeature", "0,0,0,0,0,0,0");
    config.SetText(kCapture, "Enable_MAGICVOICE", "1");
    Settings& s = Start();
    EXPECT_EQ(page.Text(kMagicNote), audio_texts::kVoiceUnavailable);
    EXPECT_TRUE(page.Visible(kMagicNote));
    EXPECT_EQ(s.Block()[Settings::kMagicEnable], 0);  // the device's answer does not count

    page.SetSelected(kMagicEnable, true);
    s.OnNotify({"selectchanged", std::string(kMagicEnable)});
    EXPECT_EQ(Saved()["SystemSetStages"]["MagicEnable"].asInt(), 1);
    EXPECT_TRUE(page.Enabled(kMagicGroup));
    const auto writes = WrittenValues();
    EXPECT_EQ(writes, (std::vector<std::pair<std::string, PropertyValue>>{{"Enable_MAGICVOICE", std::int32_t{1}},
                                                                          {"Enable_MICECHO", std::int32_t{0}}}));
}

TEST_F(HeadsetAudioTest, TheVoiceIsReadAndChosenAsOneToFour) {
    struct Case {
        const char* device;
        int magicType;
    };
    const std::vector<Case> cases = {{"0", 1}, {"3", 4}, {"5", 2}, {"-1", 2}};
    for (const Case& c : cases) {
        profiles::HeadsetSystem block = profile.GetHeadsetSystem();
        block[Settings::kMagicType] = 2;
        profile.SetHeadsetSystem(block);
        ASSERT_EQ(profile.Save(), profiles::WriteStatus::Ok);
        config.SetText(kCapture, "MagicVoice_Selection", c.device);
        Settings& s = Start();
        EXPECT_EQ(s.Block()[Settings::kMagicType], c.magicType) << c.device;
        EXPECT_TRUE(page.Selected(Numbered(kMagicOption, c.magicType))) << c.device;
    }
    Settings& s = Start();
    s.OnNotify({"selectchanged", Numbered(kMagicOption, 2), 0});  // switched off: nothing
    s.OnNotify({"selectchanged", Numbered(kPresetOption, 2), 0});
    EXPECT_TRUE(config.Writes().empty());
    // The shown choice clicked off stays shown.
    page.SetSelected(Numbered(kMagicOption, 2), false);
    s.OnNotify({"selectchanged", Numbered(kMagicOption, 2), 0});
    EXPECT_TRUE(page.Selected(Numbered(kMagicOption, 2)));
    s.OnNotify({"selectchanged", Numbered(kMagicOption, 3), 1});
    EXPECT_EQ(config.Text(kCapture, "MagicVoice_Selection"), "2");
    EXPECT_EQ(Saved()["SystemSetStages"]["MagicType"].asInt(), 3);
    EXPECT_FALSE(s.OnNotify({"selectchanged", Numbered(kMagicOption, 5), 1}));
}

}  // namespace
}  // namespace vandrel::audio
