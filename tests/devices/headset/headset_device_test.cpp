// The headset end to end below the window: a CMorvaneDA6533Device on a page
// (map-backed), talking to the simulated headset over its cable, keeping its
// profile in a real temporary user folder with the shipped templates.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_io/device_tables.h"
#include "devices/headset/headset_device.h"
#include "platform/folders.h"
#include "platform/manual_tick_source.h"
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
using sim::SimOutputFault;
namespace cmd = protocol::cmd;
namespace frame = protocol::frame;
namespace rec = headset::record;

constexpr auto kWait = 2s;
const std::string kWriteFailedLine = "post " + std::to_string(Number(DeviceMessage::kSettingsWriteFailed)) + " 3 ";

struct Request {
    std::uint8_t command;
    int length;
    int offset;
    bool operator==(const Request&) const = default;
};

void PrintTo(const Request& r, std::ostream* os) {
    *os << "{0x" << std::hex << int{r.command} << std::dec << ", " << r.length << ", " << r.offset << "}";
}

// The headset page as "da6533device.xml" lays it out, as far as the device reads it.
void BuildHeadsetPage(testing::FakePageView& page) {
    page.Add("da6533_device_key_light").className = "SelectPanel";
    for (int i = 0; i < 13; ++i) {
        auto& c = page.Add("hd_led_" + std::to_string(i));
        c.className = "DeviceKeyButton";
        c.userData = "light_" + std::to_string(i);
        c.parent = "da6533_device_key_light";
    }
    page.Add("profile_panel").className = "DeviceProfileItem";
    for (const char* name : {"device_profile_combo", "device_profile_name_edit"})
        page.Add(name).parent = "profile_panel";
    page.Add("light_panel").className = "LightControlItem";
    for (const std::string_view name :
         {lighting::light_controls::kModeCombo, lighting::light_controls::kBrightness, lighting::light_controls::kSpeed,
          lighting::light_controls::kRed, lighting::light_controls::kGreen, lighting::light_controls::kBlue,
          lighting::light_controls::kPalette, lighting::light_controls::kSevenColour, lighting::light_controls::kLeft,
          lighting::light_controls::kRight})
        page.Add(name).parent = "light_panel";
}

class HeadsetTest : public ::testing::Test {
protected:
    HeadsetTest() { platform::SetDefaultDataFolder(VANDREL_DEFAULT_DATA_DIR); }
    ~HeadsetTest() override {
        headset_.reset();
        platform::SetDefaultDataFolder("");
    }

    // A headset as the device manager builds it, on its page.
    CMorvaneDA6533Device& Build() {
        headset_ = std::make_unique<CMorvaneDA6533Device>(backend_, &ticks_);
        CMorvaneDA6533Device& h = *headset_;
        h.SetPageLayoutName("XML/DeviceXml/da6533device.xml");
        h.SetLedCount(13);
        h.SetKindRow(device_io::KindRow::Headset);
        h.SetLightNameIndex(1);
        h.SetHost(&host_);
        BuildHeadsetPage(page_);
        h.Attach(page_);
        return h;
    }

    sim::SimFirmware& Open() {
        sim::SimFirmware& firmware = backend_.Plug(SimKind::Headset, SimLink::Cable);
        device_io::DeviceIdentity identity;
        identity.deviceType = device_io::DeviceType::Headset;
        headset_->SetIdentity(identity);
        protocol::CDeviceTransport& t = headset_->Transport();
        EXPECT_TRUE(t.WiredChannel().OpenPath(sim::SimBackend::VendorPath(SimKind::Headset, SimLink::Cable), true, true,
                                              true, false));
        t.SetLinkMode(1);
        t.SetOpen(true);
        firmware_ = &firmware;
        return firmware;
    }

    // Built, opened and with its profile loaded; no lighting thread runs, the
    // test runs the passes itself. The frame log starts empty.
    CMorvaneDA6533Device& Ready() {
        Build();
        Open();
        headset_->LoadProfile();
        firmware_->ClearFrames();
        return *headset_;
    }

    void SetLight(std::uint8_t mode, std::uint8_t brightness, std::uint8_t red, std::uint8_t green = 0,
                  std::uint8_t blue = 0, std::uint8_t direction = 0) {
        profiles::LightInfo light = headset_->RunningLight();
        light.SelectItem = mode;
        light.Light = brightness;
        light.MultiColor = 0;
        light.Fx = direction;
        light.Red = red;
        light.Green = green;
        light.Blue = blue;
        const profiles::LightWords w = profiles::ToWords(light);
        headset_->SetLighting(w[0], w[1], w[2], w[3]);
        headset_->ApplyProfileLighting();
    }

    std::vector<Request> Requests() const {
        std::vector<Request> requests;
        for (const auto& record : firmware_->Frames()) {
            const auto& f = record.frame;
            requests.push_back(
                {f[frame::kCommand], f[frame::kLength], f[frame::kOffsetLow] | f[frame::kOffsetHigh] << 8});
        }
        return requests;
    }

    bool HeadsetShows(const std::array<std::uint8_t, 3>& rgb) const {
        for (const std::uint8_t target : {0x22, 0x44})
            for (const auto& led : firmware_->HeadsetLeds(target))
                if (led != rgb) return false;
        return true;
    }

    int Lines(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : host_.Lines()) n += l.starts_with(prefix) ? 1 : 0;
        return n;
    }

    static constexpr std::uint8_t kStatic = 3;
    static constexpr std::uint8_t kBand = 7;

    testing::TempFolder data_;
    testing::ScopedEnv xdg_{"XDG_DATA_HOME", data_.Path()};
    sim::SimBackend backend_;
    platform::ManualTickSource ticks_;
    testing::FakeDeviceHost host_;
    testing::FakePageView page_;
    sim::SimFirmware* firmware_ = nullptr;
    std::unique_ptr<CMorvaneDA6533Device> headset_;
};

// --- LED output ---------------------------------------------------------------------

TEST_F(HeadsetTest, LedOutputIsTwelveReportsInOrderWithBothTargetsEqual) {
    CMorvaneDA6533Device& h = Ready();
    struct Case {
        const char* name;
        std::uint8_t brightness;
        std::array<std::uint8_t, 3> colour, shown;
    };
    const Case cases[] = {
        {"red 255 at alpha 255 is sent as 247", 4, {255, 0, 0}, {247, 0, 0}},
        {"alpha 0 sends 0 on every page", 0, {255, 255, 255}, {0, 0, 0}},
        {"values below the cap as they are", 4, {0, 0x80, 0x40}, {0, 0x7F, 0x3F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLight(kStatic, c.brightness, c.colour[0], c.colour[1], c.colour[2]);
        h.RunLightingPass();
        ASSERT_TRUE(testing::Eventually([&] { return HeadsetShows(c.shown); }, kWait));
        const auto reports = firmware_->OutputReports();
        ASSERT_GE(reports.size(), 12u);
        const std::vector<std::vector<std::uint8_t>> last(reports.end() - 12, reports.end());
        const std::array<std::uint8_t, 12> pages{0xAA, 0xAD, 0xAA, 0xAD, 0xAB, 0xAE,
                                                 0xAB, 0xAE, 0xAC, 0xAF, 0xAC, 0xAF};
        for (std::size_t r = 0; r < 12; ++r) {
            ASSERT_EQ(last[r].size(), headset::kReportSize) << r;
            EXPECT_EQ(last[r][0], 0xFF) << r;
            EXPECT_EQ(last[r][1], r % 4 < 2 ? 0x22 : 0x44) << r;
            EXPECT_EQ(last[r][2], pages[r]) << r;
        }
    }
    for (const auto& f : firmware_->Frames()) EXPECT_NE(f.frame[frame::kCommand], cmd::kLightStream);
}

// A headset that stops taking the reports gets the current colours again once
// it takes them, without another change of the colours.
TEST_F(HeadsetTest, LedOutputIsRepairedAfterTheHeadsetTakesReportsAgain) {
    CMorvaneDA6533Device& h = Ready();
    for (const SimOutputFault fault : {SimOutputFault::Refuse, SimOutputFault::Stall}) {
        SCOPED_TRACE(static_cast<int>(fault));
        SetLight(kStatic, 4, 0, 0, 0);
        h.RunLightingPass();
        ASSERT_TRUE(testing::Eventually([&] { return HeadsetShows({0, 0, 0}); }, kWait));
        firmware_->SetOutputFault(fault);
        SetLight(kStatic, 4, 0, 0x40, 0);
        h.RunLightingPass();
        // The record write of the UI thread goes out meanwhile.
        EXPECT_EQ(h.WriteLightRecord(), protocol::Status::Ok);
        EXPECT_TRUE(HeadsetShows({0, 0, 0}));
        firmware_->SetOutputFault(SimOutputFault::Taken);
        EXPECT_TRUE(testing::Eventually([&] { return HeadsetShows({0, 0x3F, 0}); }, kWait));
    }
}

// --- Reactive effects -------------------------------------------------------------------

TEST_F(HeadsetTest, EveryChangeToAReactiveEffectStartsItWithOneMark) {
    CMorvaneDA6533Device& h = Ready();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SetLight(kBand, 4, 0xFF, 0xFF, 0xFF);
        h.RunLightingPass();
        h.RunLightingPass();
        EXPECT_GT(h.Leds().Get(1).brightness, 0) << "pair (1, 14) lit as LED 1";
        for (int i = 0; i < 40; ++i) h.RunLightingPass();
        SetLight(kStatic, 4, 0, 0, 0);
        h.RunLightingPass();
    }
}

// --- The light record ---------------------------------------------------------------------

TEST_F(HeadsetTest, ResynchroniseReadsTheRecordOfTheActiveProfileIntoTheLighting) {
    CMorvaneDA6533Device& h = Ready();
    const std::int32_t bandCode = h.LightNames().modes.at(kBand).code;
    std::vector<std::uint8_t> record(27, 0);
    record[rec::kMode] = static_cast<std::uint8_t>(bandCode);
    record[rec::kBrightness] = 2;
    record[rec::kSpeed] = 1;
    record[rec::kRed] = 0x12;
    record[rec::kBlue] = 0x34;
    record[15] = 0x77;
    ASSERT_TRUE(firmware_->WriteRecord(0, record));
    h.Resynchronise();
    EXPECT_EQ(Requests(), (std::vector<Request>{{cmd::kReadAt, 1, 0}, {cmd::kReadAt, 27, 0}}));
    const headset::LightRecord kept = h.RecordCopy();
    EXPECT_EQ(kept[rec::kMode], kBand);
    EXPECT_EQ(kept[rec::kSpeed], 3);
    EXPECT_EQ(kept[15], 0x77);
    const profiles::LightInfo light = h.RunningLight();
    EXPECT_EQ(light.SelectItem, kBand);
    EXPECT_EQ(light.Light, 2);
    EXPECT_EQ(light.Red, 0x12);
    EXPECT_EQ(h.Profile().GetLightInfo(), light) << "kept in the profile";
}

TEST_F(HeadsetTest, AFailedOrImpossibleReadKeepsTheRecordAndTheLighting) {
    struct Case {
        const char* name;
        int skip;     // read frames that pass before the refused one
        bool closed;  // the transport closed instead
    };
    const Case cases[] = {{"profile number refused", 0, false}, {"record refused", 1, false}, {"closed", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMorvaneDA6533Device& h = Ready();
        SetLight(kStatic, 3, 0x55, 0x66, 0x77);
        const headset::LightRecord before = h.RecordCopy();
        const profiles::LightInfo light = h.RunningLight();
        if (c.closed) h.Transport().SetOpen(false);
        else firmware_->QueueCommandFault(cmd::kReadAt, sim::SimFault::StatusFF, 1, c.skip);
        h.Resynchronise();
        if (c.closed) {
            EXPECT_TRUE(Requests().empty());
        }
        EXPECT_EQ(h.RecordCopy(), before);
        EXPECT_EQ(h.RunningLight(), light);
        headset_.reset();
    }
}

TEST_F(HeadsetTest, WriteSendsTheKeptRecordAtOffsetZeroBetweenBeginAndEnd) {
    CMorvaneDA6533Device& h = Ready();
    SetLight(kBand, 2, 0x10, 0x20, 0x30);
    ASSERT_EQ(h.WriteLightRecord(), protocol::Status::Ok);
    EXPECT_EQ(Requests(),
              (std::vector<Request>{{cmd::kSequenceBegin, 0, 0}, {cmd::kWriteAt, 21, 0}, {cmd::kSequenceEnd, 0, 0}}));
    const std::vector<std::uint8_t> written = firmware_->Record(0);
    EXPECT_EQ(written[rec::kMode], h.LightNames().modes.at(kBand).code);
    EXPECT_EQ(written[rec::kBrightness], 2);
    EXPECT_EQ(written[rec::kRed], 0x10);
    EXPECT_EQ(written[rec::kBlue], 0x30);
}

TEST_F(HeadsetTest, AFailedWriteIsReportedOnceAndNotAsSuccess) {
    CMorvaneDA6533Device& h = Ready();
    firmware_->QueueCommandFault(cmd::kWriteAt, sim::SimFault::StatusFF, 2);
    EXPECT_NE(h.WriteLightRecord(), protocol::Status::Ok);
    EXPECT_NE(h.WriteLightRecord(), protocol::Status::Ok);
    EXPECT_EQ(Lines(kWriteFailedLine), 1);
    EXPECT_EQ(h.WriteLightRecord(), protocol::Status::Ok);
    firmware_->QueueCommandFault(cmd::kWriteAt, sim::SimFault::StatusFF, 1);
    EXPECT_NE(h.WriteLightRecord(), protocol::Status::Ok);
    EXPECT_EQ(Lines(kWriteFailedLine), 2) << "said again after a write went through";
}

}  // namespace
}  // namespace vandrel::devices
