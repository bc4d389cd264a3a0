// The mouse pad as a device: a CMorvaneMousePadDevice on a page (map-backed),
// talking to the simulated pad over the cable, keeping its profile in a real
// temporary user folder ($XDG_DATA_HOME) with the shipped templates.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/mousepad/mousepad_device.h"
#include "platform/folders.h"
#include "platform/manual_tick_source.h"
#include "profiles/json_file_store.h"
#include "protocol/commands.h"
#include "sim/sim_backend.h"
#include "support/eventually.h"
#include "support/fake_device_host.h"
#include "support/fake_page_view.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace vandrel::devices {
namespace {

using namespace std::chrono_literals;
using sim::SimKind;
using sim::SimLink;
using sim::SimRegion;
namespace cmd = protocol::cmd;
namespace frame = protocol::frame;
namespace lc = lighting::light_controls;

constexpr device_io::KindRow kPadRow = device_io::KindRow::MousePad;

struct Request {
    std::uint8_t command;
    int length;
    int offset;
    bool operator==(const Request&) const = default;
};

void PrintTo(const Request& r, std::ostream* os) {
    *os << "{0x" << std::hex << int{r.command} << std::dec << ", " << r.length << ", " << r.offset << "}";
}

// The pad page as "mousepaddevice.xml" lays it out, as far as the device reads it.
void BuildPadPage(testing::FakePageView& page) {
    page.Add("mousepad_device_key_light").className = "SelectPanel";
    for (int i = 0; i < 15; ++i) {
        auto& c = page.Add("mousepad_led_" + std::to_string(i));
        c.className = "DeviceKeyButton";
        c.userData = "light_" + std::to_string(i);
        c.parent = "mousepad_device_key_light";
    }
    page.Add("profile_panel").className = "DeviceProfileItem";
    for (const char* name : {"device_profile_combo", "device_profile_name_edit"})
        page.Add(name).parent = "profile_panel";
    page.Add("light_panel").className = "LightControlItem";
    for (const std::string_view name : {lc::kModeCombo, lc::kBrightness, lc::kSpeed, lc::kRed, lc::kGreen, lc::kBlue,
                                        lc::kPalette, lc::kSevenColour, lc::kLeft, lc::kRight})
        page.Add(name).parent = "light_panel";
}

class MousePadTest : public ::testing::Test {
protected:
    MousePadTest() { platform::SetDefaultDataFolder(VANDREL_DEFAULT_DATA_DIR); }
    ~MousePadTest() override {
        pad_.reset();
        platform::SetDefaultDataFolder("");
    }

    // A pad as the device manager builds it, on its page, opened on the cable.
    CMorvaneMousePadDevice& Opened() {
        pad_ = std::make_unique<CMorvaneMousePadDevice>(backend_, &ticks_);
        CMorvaneMousePadDevice& p = *pad_;
        p.SetPageLayoutName("XML/DeviceXml/mousepaddevice.xml");
        p.SetKeyCount(15);
        p.SetLedCount(15);
        p.SetKindRow(kPadRow);
        p.SetKindName("MousePad");
        p.SetLightNameIndex(2);
        p.SetLightConfigName("zelbor_light");
        p.SetHost(&host_);
        BuildPadPage(page_);
        p.Attach(page_);
        firmware_ = &backend_.Plug(SimKind::MousePad, SimLink::Cable);
        device_io::DeviceIdentity identity;
        identity.deviceType = device_io::DeviceType::MousePad;
        p.SetIdentity(identity);
        protocol::CDeviceTransport& t = p.Transport();
        EXPECT_TRUE(t.WiredChannel().OpenPath(sim::SimBackend::VendorPath(SimKind::MousePad), true, true, true, false));
        t.SetOpen(true);
        return p;
    }

    CMorvaneMousePadDevice& Connected() {
        CMorvaneMousePadDevice& p = Opened();
        p.Connect();
        firmware_->ClearFrames();
        return p;
    }

    // The pad's memory: onboard profile `n`, its record at n x 25.
    void PutRecord(std::uint8_t n, const std::vector<std::uint8_t>& record) {
        ASSERT_TRUE(firmware_->WriteRegion(SimRegion::Settings, 0, std::vector<std::uint8_t>{n}));
        ASSERT_TRUE(
            firmware_->WriteRegion(SimRegion::Settings, n * 25u + (n == 0 ? 1u : 0u),
                                   n == 0 ? std::vector<std::uint8_t>(record.begin() + 1, record.end()) : record));
    }

    std::vector<Request> Requests() const {
        std::vector<Request> requests;
        for (const auto& record : firmware_->Frames()) {
            const auto& f = record.frame;
            if (f[frame::kCommand] == cmd::kLightStream) continue;
            requests.push_back(
                {f[frame::kCommand], f[frame::kLength], f[frame::kOffsetLow] | f[frame::kOffsetHigh] << 8});
        }
        return requests;
    }
    std::vector<std::uint8_t> Written() const {
        const std::vector<std::uint8_t> all = firmware_->ReadRegion(SimRegion::Settings);
        return {all.begin(), all.begin() + 21};
    }
    Json::Value LightInfo() const {
        return profiles::CJsonFileStore().ReadJson(pad_->GetProfilePath())["Device"][0]["LightInfo"];
    }
    std::string ProfileText() const { return profiles::CJsonFileStore().ReadText(pad_->GetProfilePath()); }
    int Lines(const std::string& line) const {
        int n = 0;
        for (const std::string& l : host_.Lines()) n += l == line ? 1 : 0;
        return n;
    }
    void SetMode(std::uint8_t mode, std::uint8_t speed = 2) {
        profiles::LightInfo light = pad_->RunningLight();
        light.SelectItem = mode;
        light.Speed = speed;
        light.Light = 4;
        light.MultiColor = 0;
        light.Red = 0;
        light.Green = 255;
        light.Blue = 0;
        static_cast<void>(pad_->SetLighting(light));
    }

    testing::TempFolder data_;
    testing::ScopedEnv xdg_{"XDG_DATA_HOME", data_.Path()};
    sim::SimBackend backend_;
    platform::ManualTickSource ticks_;
    testing::FakeDeviceHost host_;
    testing::FakePageView page_;
    sim::SimFirmware* firmware_ = nullptr;
    std::unique_ptr<CMorvaneMousePadDevice> pad_;
};

TEST_F(MousePadTest, ConnectReadsTheInformationBlockOnlyAndShowsTheProfile) {
    CMorvaneMousePadDevice& p = Opened();
    firmware_->ClearFrames();
    p.Connect();
    EXPECT_EQ(Requests(), (std::vector<Request>{{cmd::kSequenceBegin, 0, 0},
                                                {cmd::kReadInfo, 24, 0},
                                                {cmd::kReadInfo, 10, 24},
                                                {cmd::kSequenceEnd, 0, 0}}));
    EXPECT_TRUE(p.InfoRead());
    // The template: wave, brightness 4, speed 2, seven colours.
    EXPECT_EQ(page_.Value(lc::kBrightness), 4);
    EXPECT_EQ(page_.Value(lc::kSpeed), 2);
    EXPECT_EQ(p.RecordCopy()[mousepad::record::kSpeed], 2) << "the kept record holds the speed index";
    EXPECT_TRUE(p.Capability<ILighting>() != nullptr && p.Capability<IProfiles>() != nullptr);
}

TEST_F(MousePadTest, LightingChangeWritesTheRecordWithTheModesCodeAndFlippedSpeed) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t speed;
        std::uint8_t sentCode;
    };
    CMorvaneMousePadDevice& p = Connected();
    for (const Case c : {Case{3, 1, 3}, Case{7, 4, 7}, Case{9, 0, 0}, Case{9, 0, 0}}) {
        SCOPED_TRACE(int{c.mode});
        firmware_->ClearFrames();
        SetMode(c.mode, c.speed);
        EXPECT_EQ(Requests(), (std::vector<Request>{
                                  {cmd::kSequenceBegin, 0, 0}, {cmd::kWriteAt, 21, 0}, {cmd::kSequenceEnd, 0, 0}}));
        const std::vector<std::uint8_t> written = Written();
        EXPECT_EQ(written[1], c.sentCode) << "above mode 8 the code of mode 0";
        EXPECT_EQ(written[3], 4 - c.speed);
        EXPECT_EQ((std::vector<std::uint8_t>(written.begin() + 5, written.begin() + 9)),
                  (std::vector<std::uint8_t>{0, 0, 255, 0}));
        EXPECT_EQ(p.RecordCopy()[mousepad::record::kMode], c.mode) << "the copy keeps the index";
        EXPECT_EQ(LightInfo()["SelectItem"].asInt(), c.mode);
        EXPECT_EQ(p.LastWriteStatus(), protocol::Status::Ok);
    }
}

TEST_F(MousePadTest, ResynchroniseTakesTheRecordOfTheActiveProfile) {
    CMorvaneMousePadDevice& p = Connected();
    // Onboard profile 1: static (code 3), brightness 1, speed byte 4 (speed 0), colour, bytes 9..20 kept.
    std::vector<std::uint8_t> record{1, 3, 1, 4, 1, 0, 0x11, 0x22, 0x33};
    for (int i = 9; i < 27; ++i) record.push_back(static_cast<std::uint8_t>(0x40 + i));
    PutRecord(1, record);

    p.Resynchronise();

    EXPECT_EQ(Requests(), (std::vector<Request>{{cmd::kReadAt, 1, 0}, {cmd::kReadAt, 24, 25}, {cmd::kReadAt, 3, 49}}));
    const mousepad::Record kept = p.RecordCopy();
    EXPECT_EQ((std::vector<std::uint8_t>(kept.begin(), kept.begin() + 9)),
              (std::vector<std::uint8_t>{1, 3, 1, 0, 1, 0, 0x11, 0x22, 0x33}));
    EXPECT_EQ(kept[20], 0x40 + 20);
    const profiles::LightInfo light = p.RunningLight();
    EXPECT_EQ((std::array{light.SelectItem, light.Light, light.Speed, light.MultiColor, light.Red, light.Blue}),
              (std::array<std::uint8_t, 6>{3, 1, 0, 0, 0x11, 0x33}));
    EXPECT_EQ(LightInfo()["SelectItem"].asInt(), 3);
    EXPECT_EQ(LightInfo()["Light"].asInt(), 1);
    EXPECT_EQ(page_.Value(lc::kBrightness), 1);

    firmware_->ClearFrames();
    static_cast<void>(p.WriteLightRecord());
    EXPECT_EQ(Written()[20], 0x40 + 20) << "bytes the program does not read go back as read";
    EXPECT_EQ(Written()[4], 1);
}

TEST_F(MousePadTest, FailedOrClosedReadLeavesRecordProfileAndPage) {
    struct Case {
        const char* name;
        int skip;  // 0x05 requests that pass first; -1: transport closed
    };
    for (const Case c :
         {Case{"closed", -1}, Case{"active profile byte", 0}, Case{"first chunk", 1}, Case{"second chunk", 2}}) {
        SCOPED_TRACE(c.name);
        pad_.reset();
        page_ = testing::FakePageView();
        CMorvaneMousePadDevice& p = Connected();
        PutRecord(0, {0, 3, 1, 4, 0, 0, 9, 9, 9, 5, 5, 5});
        const std::string before = ProfileText();
        const profiles::LightInfo light = p.RunningLight();
        const mousepad::Record record = p.RecordCopy();
        if (c.skip < 0) p.Transport().SetOpen(false);
        else firmware_->QueueCommandFault(cmd::kReadAt, sim::SimFault::StatusFF, 1, c.skip);

        p.Resynchronise();

        if (c.skip < 0) {
            EXPECT_TRUE(Requests().empty());
        }
        EXPECT_EQ(ProfileText(), before);
        EXPECT_EQ(p.RunningLight(), light);
        EXPECT_EQ(p.RecordCopy(), record);
        EXPECT_EQ(page_.Value(lc::kBrightness), 4);
    }
}

TEST_F(MousePadTest, FailedWriteKeepsTheSettingAndIsReportedOnce) {
    CMorvaneMousePadDevice& p = Connected();
    const std::string notice = "post " + std::to_string(Number(DeviceMessage::kSettingsWriteFailed)) + " " +
                               std::to_string(device_io::KindRowNumber(kPadRow)) + " " +
                               std::to_string(protocol::ToInt(protocol::Status::RefusedFF));
    firmware_->QueueCommandFault(cmd::kWriteAt, sim::SimFault::StatusFF, 2);
    SetMode(3);
    EXPECT_EQ(p.LastWriteStatus(), protocol::Status::RefusedFF);
    EXPECT_EQ(LightInfo()["SelectItem"].asInt(), 3) << "kept in the profile";
    SetMode(4);
    EXPECT_EQ(LightInfo()["SelectItem"].asInt(), 4);
    EXPECT_EQ(Lines(notice), 1) << "one notice while the pad keeps refusing";
    EXPECT_EQ(Requests().back().command, cmd::kSequenceEnd) << "the sequence is closed after a failure";

    SetMode(2);
    EXPECT_EQ(p.LastWriteStatus(), protocol::Status::Ok);
    EXPECT_EQ(Written()[1], 2);
    firmware_->QueueCommandFault(cmd::kWriteAt, sim::SimFault::StatusFF);
    SetMode(1);
    EXPECT_EQ(Lines(notice), 2) << "a new failure after a success is reported again";

    p.Transport().SetOpen(false);
    EXPECT_NE(p.WriteLightRecord(), protocol::Status::Ok) << "nothing sent is not a success";
    EXPECT_EQ(Lines(notice), 2) << "a pad that is gone is not said to refuse";
}

TEST_F(MousePadTest, ResynchroniseNotificationArmsTimer1002AfterHalfASecond) {
    CMorvaneMousePadDevice& p = Connected();
    ASSERT_TRUE(p.OpenCompanion(sim::SimBackend::CompanionPath(SimKind::MousePad), false));
    firmware_->SendNotificationValue(0x401);
    EXPECT_TRUE(host_.WaitForLine("arm 1002 500", 2s));
    p.CloseCompanion(false);
}

// Lighting passes run by the test itself, on a pad that is opened but not
// connected, so that no lighting thread runs.
TEST_F(MousePadTest, EachReactiveEffectStartsFromASeededRing) {
    CMorvaneMousePadDevice& p = Opened();
    p.LoadProfile();
    const auto level = [&](std::size_t led) { return p.Leds().Get(led).brightness; };

    SetMode(CMorvaneMousePadDevice::kReactiveBandMode);
    p.RunLightingPass();
    p.RunLightingPass();
    EXPECT_GT(level(1), 0);
    EXPECT_EQ(level(1), level(14)) << "pair 0 lights together";
    for (int i = 0; i < 10; ++i) p.RunLightingPass();

    SetMode(3);
    p.RunLightingPass();
    SetMode(CMorvaneMousePadDevice::kReactiveSpreadMode);
    p.RunLightingPass();
    EXPECT_EQ(p.Engine().ring[0], 1) << "seeded afresh";
    for (std::size_t i = 0; i < mousepad::kLedCount; ++i) EXPECT_EQ(p.Engine().levels[i], 0) << i;
    p.RunLightingPass();
    EXPECT_GT(level(0), 0) << "the spread lights LED 0 from the seeded mark";
    for (std::size_t i = 1; i < mousepad::kLedCount; ++i) EXPECT_EQ(level(i), 0) << i;
}

TEST_F(MousePadTest, ModeFiveAndCustomIndexesRunTheCustomListNotTheWave) {
    CMorvaneMousePadDevice& p = Opened();
    p.LoadProfile();
    const auto dark = [&] {
        for (std::size_t i = 0; i < mousepad::kLedCount; ++i)
            if (p.Leds().Get(i).brightness != 0) return false;
        return true;
    };
    for (const std::uint8_t mode : {5, 9, 0, 12}) {
        SCOPED_TRACE(int{mode});
        for (std::size_t i = 0; i < mousepad::kLedCount; ++i) p.Leds().Set(i, {1, 2, 3, 4});
        SetMode(mode);
        p.RunLightingPass();
        EXPECT_EQ(dark(), mode != 0) << "an empty custom list is dark; the wave is not";
    }
}

}  // namespace
}  // namespace vandrel::devices
