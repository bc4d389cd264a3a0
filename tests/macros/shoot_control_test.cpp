#include "macros/shoot_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiles/json_file_store.h"
#include "sim/sim_macro_image.h"
#include "support/fake_page_view.h"
#include "support/temp_folder.h"

namespace vandrel::macros {
namespace {

namespace sc = shoot_controls;
using testing::FakePageView;
using testing::TempFolder;

std::string Indexed(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

// The panel's controls as the layout has them.
void AddShootControls(FakePageView& page) {
    for (int n = 0; n < kGunCount; ++n) page.Add(Indexed(sc::kGunOption, n));
    for (int n = 0; n < kBulletCount; ++n) page.Add(Indexed(sc::kBulletOption, n));
    for (const std::string_view name : {sc::kGunPictures, sc::kBulletIndex, sc::kPreviousBullet, sc::kNextBullet,
                                        sc::kXCheck, sc::kYCheck, sc::kXEdit, sc::kYEdit, sc::kDelayEdit})
        page.Add(name);
}

// A pattern whose bullet b moves b + 1 to the right and 2b + 1 downwards and
// then waits 100 + b ms (gun `gun` adds 10 x gun to the delays).
std::string FactoryPattern(int gun) {
    Json::Value document;
    for (int b = 0; b < kBulletCount; ++b)
        PutBullet(document, b,
                  {false, static_cast<std::uint8_t>(b + 1), false, static_cast<std::uint8_t>(2 * b + 1),
                   static_cast<std::uint16_t>(100 + b + 10 * gun)});
    return profiles::StyledText(document);
}

class ShootControlTest : public ::testing::Test {
protected:
    ShootControlTest() {
        AddShootControls(page_);
        std::filesystem::create_directories(temp_ / "user");
        std::filesystem::create_directories(temp_ / "factory");
        for (int gun = 0; gun < kGunCount; ++gun) temp_.Write("factory/" + PatternFileName(gun), FactoryPattern(gun));
        panel_.SetPatternFolder(temp_ / "user/");
        panel_.SetDefaultPatternFolder(temp_ / "factory/");
    }

    // The page set-up of the mouse page.
    void SetUp() override {
        panel_.InitPatterns();
        panel_.SelectGun(0);
        panel_.SelectBullet(0);
    }

    void Type(std::string_view x, std::string_view y, std::string_view delay) {
        page_.SetText(sc::kXEdit, x);
        page_.SetText(sc::kYEdit, y);
        page_.SetText(sc::kDelayEdit, delay);
    }

    std::vector<std::string> Shown() const {
        return {page_.Text(sc::kXEdit), page_.Text(sc::kYEdit), page_.Text(sc::kDelayEdit)};
    }

    Json::Value Gun(int gun) const { return profiles::CJsonFileStore().ReadJson(panel_.GunPath(gun)); }
    std::string GunText(int gun) const { return temp_.Read("user/" + PatternFileName(gun)); }

    TempFolder temp_;
    FakePageView page_;
    CShootControlUI panel_{page_};
};

TEST_F(ShootControlTest, FirstStartCopiesTheFactoryPatternsAndShowsBulletOne) {
    for (int gun = 0; gun < kGunCount; ++gun)
        EXPECT_EQ(GunText(gun), temp_.Read("factory/" + PatternFileName(gun))) << gun;
    EXPECT_EQ(page_.Text(sc::kBulletIndex), "1");
    EXPECT_TRUE(page_.Selected("shoot_gun_op_0"));
    EXPECT_TRUE(page_.Selected("bullet_op_0"));
    EXPECT_EQ(page_.CurrentPage(sc::kGunPictures), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "1", "100"}));
    EXPECT_EQ(page_.Text(sc::kXCheck), kMoveRightTextId);
    EXPECT_TRUE(page_.Find(sc::kXCheck)->textIsId);
    EXPECT_EQ(page_.Text(sc::kYCheck), kMoveDownTextId);
}

// A file of the user's that is a pattern stays; one that is damaged is moved
// aside and replaced by the factory's.
TEST_F(ShootControlTest, StartKeepsPatternsAndReplacesDamagedFilesAfterABackup) {
    temp_.Write("user/" + PatternFileName(1), R"({"Events": [], "Mine": 1})");
    temp_.Write("user/" + PatternFileName(2), "not json");
    panel_.InitPatterns();
    EXPECT_EQ(Gun(1)["Mine"], 1);
    EXPECT_EQ(GunText(2), FactoryPattern(2));
    EXPECT_EQ(temp_.Backups("user/" + PatternFileName(2)).size(), 1u);
}

TEST_F(ShootControlTest, ABulletIsStoredAsSixEventsAndSentAsSixRecords) {
    panel_.SelectGun(1);
    panel_.SelectBullet(2);
    page_.SetSelected(sc::kXCheck, true);
    page_.SetSelected(sc::kYCheck, false);
    Type("3", "7", "30");
    ASSERT_EQ(panel_.SaveBullet(), profiles::WriteStatus::Ok);

    const Json::Value events = Gun(1)["Events"];
    ASSERT_EQ(events.size(), 180u);
    const char* expected[] = {
        R"({"Action": "down", "Button": 1, "Delay": 10, "Type": 1})",
        R"({"Action": "up", "Button": 1, "Delay": 0, "Type": 1})",
        R"({"Action": "down", "Button": 3, "Delay": 5, "Type": 4})",
        R"({"Action": "up", "Button": 7, "Delay": 30, "Type": 5})",
        R"({"Action": "down", "Button": 0, "Delay": 0, "Type": 4})",
        R"({"Action": "up", "Button": 0, "Delay": 0, "Type": 5})",
    };
    for (Json::ArrayIndex i = 0; i < 6; ++i) EXPECT_EQ(events[12 + i], profiles::ParseJson(expected[i])) << i;
    // The bullets around it are as they were.
    EXPECT_EQ(BulletOf(Gun(1), 1), (Bullet{false, 2, false, 3, 111}));
    EXPECT_EQ(BulletOf(Gun(1), 3), (Bullet{false, 4, false, 7, 113}));

    const MacroImage image = RecoilImageFromFolder(temp_ / "user/");
    ASSERT_EQ(image.result, kMacrosSent);
    const std::optional<sim::SimMacros> guns = sim::DecodeRecoilImage(image.bytes);
    ASSERT_TRUE(guns.has_value());
    const std::vector<sim::SimMacroRecord> records((*guns)[1].begin() + 12, (*guns)[1].begin() + 18);
    const std::vector<sim::SimMacroRecord> sent = {{0x000A, 0x81, 0x01}, {0x0000, 0x01, 0x01}, {0x0005, 0x84, 0x03},
                                                   {0x001E, 0x05, 0x07}, {0x0000, 0x84, 0x00}, {0x0000, 0x05, 0x00}};
    EXPECT_EQ(records, sent);
}

TEST_F(ShootControlTest, SavingIntoAnEmptyFileLeavesNullsBeforeTheBullet) {
    temp_.Write("user/" + PatternFileName(0), "");
    panel_.SelectBullet(5);
    Type("1", "2", "3");
    ASSERT_EQ(panel_.SaveBullet(), profiles::WriteStatus::Ok);
    const Json::Value events = Gun(0)["Events"];
    ASSERT_EQ(events.size(), 36u);
    for (Json::ArrayIndex i = 0; i < 30; ++i) EXPECT_TRUE(events[i].isNull()) << i;

    const MacroImage image = RecoilImageFromFolder(temp_ / "user/");
    const std::optional<sim::SimMacros> guns = sim::DecodeRecoilImage(image.bytes);
    ASSERT_TRUE(guns.has_value());
    ASSERT_EQ((*guns)[0].size(), 36u);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ((*guns)[0][i], sim::SimMacroRecord{}) << i;
}

// The values shown are the values stored: clamped to what the mouse's
// records can carry.
TEST_F(ShootControlTest, TypedValuesAreClampedShownAndStored) {
    struct Case {
        const char* x;
        const char* y;
        const char* delay;
        std::vector<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"300", "255", "65535", {"255", "255", "65535"}},
        {"0", "256", "70000", {"0", "255", "65535"}},
        {" 12 ", "-3", "abc", {"12", "0", "0"}},
        {"", "4x", "99999999999999999999", {"0", "0", "65535"}},
    };
    for (const Case& c : cases) {
        Type(c.x, c.y, c.delay);
        ASSERT_EQ(panel_.SaveBullet(), profiles::WriteStatus::Ok);
        EXPECT_EQ(Shown(), c.stored) << c.x << " " << c.y << " " << c.delay;
        panel_.ShowBullet();
        EXPECT_EQ(Shown(), c.stored) << "read back: " << c.x << " " << c.y << " " << c.delay;
    }
}

TEST_F(ShootControlTest, ADirectionAloneIsNotStoredUntilAValueIsSaved) {
    const std::string before = GunText(0);
    page_.SetSelected(sc::kXCheck, true);
    panel_.ShowDirectionX();
    EXPECT_EQ(page_.Text(sc::kXCheck), kMoveLeftTextId);
    page_.SetSelected(sc::kYCheck, true);
    panel_.ShowDirectionY();
    EXPECT_EQ(page_.Text(sc::kYCheck), kMoveUpTextId);
    panel_.SelectBullet(1);
    EXPECT_EQ(GunText(0), before);
    panel_.SelectBullet(0);
    EXPECT_FALSE(page_.Selected(sc::kXCheck));
    EXPECT_EQ(page_.Text(sc::kYCheck), kMoveDownTextId);
}

TEST_F(ShootControlTest, BulletStepsStopAtTheEndsAndShowTheFileAgain) {
    struct Case {
        int from;
        bool next;
        int stays;
    };
    for (const Case c : {Case{0, false, 0}, Case{29, true, 29}, Case{4, true, 5}, Case{4, false, 3}}) {
        panel_.SelectBullet(c.from);
        page_.SetText(sc::kXEdit, "99");  // typed, not saved
        c.next ? panel_.NextBullet() : panel_.PreviousBullet();
        EXPECT_EQ(panel_.CurrentBullet(), c.stays);
        EXPECT_EQ(page_.Text(sc::kBulletIndex), std::to_string(c.stays + 1));
        EXPECT_TRUE(page_.Selected(Indexed(sc::kBulletOption, c.stays)));
        EXPECT_EQ(page_.Text(sc::kXEdit), std::to_string(c.stays + 1));
    }
}

TEST_F(ShootControlTest, AnotherGunKeepsTheBulletNumber) {
    panel_.SelectBullet(7);
    panel_.SelectGun(3);
    panel_.ShowBullet();
    EXPECT_EQ(panel_.CurrentBullet(), 7);
    EXPECT_EQ(page_.Text(sc::kBulletIndex), "8");
    EXPECT_EQ(page_.CurrentPage(sc::kGunPictures), 3);
    EXPECT_TRUE(page_.Selected("shoot_gun_op_3"));
    EXPECT_FALSE(page_.Selected("shoot_gun_op_0"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"8", "15", "137"}));
    panel_.SelectGun(9);
    EXPECT_EQ(panel_.Gun(), 3);
}

// The panel shows the direction the mouse will get: only "down" exactly.
TEST_F(ShootControlTest, OnlyAnExactDownShowsLeftOrUp) {
    struct Case {
        const char* action;
        bool leftAndUp;
    };
    for (const Case c : {Case{"down", true}, Case{"DOWN", false}, Case{"Down", false}, Case{"up", false}}) {
        Json::Value document = Gun(0);
        document["Events"][2]["Action"] = c.action;
        document["Events"][3]["Action"] = c.action;
        ASSERT_EQ(profiles::CJsonFileStore().WriteJson(panel_.GunPath(0), document), profiles::WriteStatus::Ok);
        panel_.ShowBullet();
        EXPECT_EQ(page_.Selected(sc::kXCheck), c.leftAndUp) << c.action;
        EXPECT_EQ(page_.Text(sc::kXCheck), c.leftAndUp ? kMoveLeftTextId : kMoveRightTextId) << c.action;
        EXPECT_EQ(page_.Text(sc::kYCheck), c.leftAndUp ? kMoveUpTextId : kMoveDownTextId) << c.action;
        const std::optional<sim::SimMacros> guns = sim::DecodeRecoilImage(RecoilImageFromFolder(temp_ / "user/").bytes);
        ASSERT_TRUE(guns.has_value());
        EXPECT_EQ(((*guns)[0][2].kind & 0x80) != 0, c.leftAndUp) << c.action;
    }
}

TEST_F(ShootControlTest, ImportTakesOnlyPatterns) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        PatternCopy copied;
    };
    const std::vector<Case> cases = {
        {"missing.shoot", nullptr, PatternCopy::Missing},
        {"text.shoot", "hello", PatternCopy::NotAPattern},
        {"array.shoot", "[1, 2]", PatternCopy::NotAPattern},
        {"no-events.shoot", R"({"Events": {}})", PatternCopy::NotAPattern},
        {"empty.shoot", "", PatternCopy::NotAPattern},
    };
    panel_.SelectGun(2);
    const std::string before = GunText(2);
    for (const Case& c : cases) {
        if (c.text != nullptr) temp_.Write(c.name, c.text);
        EXPECT_EQ(panel_.ImportGun(temp_ / c.name), c.copied) << c.name;
        EXPECT_EQ(GunText(2), before) << c.name;
    }
    const std::string pattern = FactoryPattern(0) + "\n";
    temp_.Write("good.shoot", pattern);
    EXPECT_EQ(panel_.ImportGun(temp_ / "good.shoot"), PatternCopy::Copied);
    EXPECT_EQ(GunText(2), pattern);
    EXPECT_EQ(page_.Text(sc::kDelayEdit), "100");
}

TEST_F(ShootControlTest, ResetAndExportCopyOnlyPatterns) {
    panel_.SelectGun(1);
    Type("9", "9", "9");
    ASSERT_EQ(panel_.SaveBullet(), profiles::WriteStatus::Ok);
    EXPECT_EQ(panel_.ExportGun(temp_ / "out.shoot"), PatternCopy::Copied);
    EXPECT_EQ(temp_.Read("out.shoot"), GunText(1));

    EXPECT_EQ(panel_.ResetGun(1), PatternCopy::Copied);
    EXPECT_EQ(GunText(1), FactoryPattern(1));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "1", "110"}));

    // A factory copy that is gone or damaged leaves the gun as it is.
    Type("9", "9", "9");
    ASSERT_EQ(panel_.SaveBullet(), profiles::WriteStatus::Ok);
    const std::string edited = GunText(1);
    std::filesystem::remove(temp_ / ("factory/" + PatternFileName(1)));
    EXPECT_EQ(panel_.ResetGun(1), PatternCopy::Missing);
    temp_.Write("factory/" + PatternFileName(1), "{");
    EXPECT_EQ(panel_.ResetGun(1), PatternCopy::NotAPattern);
    EXPECT_EQ(GunText(1), edited);
}

TEST(RecoilPatternsTest, WrongTypesReadAsZero) {
    struct Case {
        const char* document;
        Bullet bullet;
    };
    const std::vector<Case> cases = {
        {R"({"Events": [0, 0, {"Action": "down", "Button": "7", "Delay": 5, "Type": 4},
                         {"Action": 1, "Button": [3], "Delay": {"a": 1}, "Type": 5}]})",
         {true, 0, false, 0, 0}},
        {R"({"Events": [0, 0, [1, 2], "text", null, null]})", {}},
        {R"({"Events": {"2": {"Action": "down", "Button": 4}}})", {}},
        {R"([{"Events": 1}])", {}},
        {R"("Events")", {}},
        // Delays as text and numbers too large for their record.
        {R"({"Events": [0, 0, {"Action": "up", "Button": 300}, {"Action": "down", "Button": 2, "Delay": "40"}]})",
         {false, 255, true, 2, 40}},
        {R"({"Events": [0, 0, {"Button": -4}, {"Button": 2.9, "Delay": 1e12}]})", {false, 0, false, 2, 65535}},
    };
    for (const Case& c : cases) {
        const Json::Value document = profiles::ParseJson(c.document);
        EXPECT_EQ(BulletOf(document, 0), c.bullet) << c.document;
        // Storing a bullet into such a document makes it a pattern.
        Json::Value changed = document;
        PutBullet(changed, 1, {true, 1, true, 1, 1});
        EXPECT_TRUE(IsPattern(changed)) << c.document;
        EXPECT_EQ(BulletOf(changed, 1), (Bullet{true, 1, true, 1, 1})) << c.document;
    }
}

TEST(RecoilPatternsTest, FourFullPatternsMakeA2920ByteImage) {
    std::vector<MacroEvent> full(180, MacroEvent{kMoveYEvent, 3, false, 20});
    const std::array<std::vector<MacroEvent>, kGunCount> guns{full, full, full, full};
    const MacroImage image = BuildRecoilImage(guns);
    ASSERT_EQ(image.result, kMacrosSent);
    ASSERT_EQ(image.bytes.size(), 2920u);
    const std::vector<std::uint8_t> header = {0xAA, 0x55, 0x68, 0x0B, 0x04, 0x00, 0,    0,    0,    0,    0,    0,
                                              0,    0,    0,    0,    0x18, 0x00, 0xEC, 0x02, 0xC0, 0x05, 0x94, 0x08};
    EXPECT_EQ(std::vector<std::uint8_t>(image.bytes.begin(), image.bytes.begin() + 24), header);
    for (const std::size_t block : {0x18u, 0x2ECu, 0x5C0u, 0x894u}) {
        const std::vector<std::uint8_t> start(image.bytes.begin() + static_cast<std::ptrdiff_t>(block),
                                              image.bytes.begin() + static_cast<std::ptrdiff_t>(block) + 4);
        EXPECT_EQ(start, (std::vector<std::uint8_t>{0xB4, 0x00, 0x00, 0x00})) << block;
    }
    const std::optional<sim::SimMacros> decoded = sim::DecodeRecoilImage(image.bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ((*decoded)[3][179], (sim::SimMacroRecord{20, 0x05, 3}));
}

// 40 + 4 x 16374 bytes cannot be said in 16 bits: refused, nothing to send.
TEST(RecoilPatternsTest, AnImageOver65535BytesIsRefused) {
    const std::vector<MacroEvent> most(4093, MacroEvent{kMoveXEvent, 1, true, 1});
    const std::vector<MacroEvent> more(4095, MacroEvent{kMoveXEvent, 1, true, 1});
    const std::array<std::vector<MacroEvent>, kGunCount> fits{most, most, most, more};  // 16374 events
    const MacroImage refused = BuildRecoilImage(fits);
    EXPECT_EQ(refused.result, 1);  // 65536 bytes: one record too many
    EXPECT_TRUE(refused.bytes.empty());
    const std::array<std::vector<MacroEvent>, kGunCount> largest{most, most, most,
                                                                 std::vector(more.begin() + 1, more.end())};
    const MacroImage taken = BuildRecoilImage(largest);
    EXPECT_EQ(taken.result, kMacrosSent);
    EXPECT_EQ(taken.bytes.size(), 65532u);
}

TEST(RecoilPatternsTest, MissingFilesAreGunsWithoutEvents) {
    TempFolder temp;
    temp.Write(PatternFileName(2), FactoryPattern(0));
    const MacroImage image = RecoilImageFromFolder(temp.Path());
    ASSERT_EQ(image.result, kMacrosSent);
    EXPECT_EQ(image.bytes.size(), 40u + 4u * 180u);
    const std::optional<sim::SimMacros> guns = sim::DecodeRecoilImage(image.bytes);
    ASSERT_TRUE(guns.has_value());
    EXPECT_EQ((*guns)[0].size(), 0u);
    EXPECT_EQ((*guns)[2].size(), 180u);
}

}  // namespace
}  // namespace vandrel::macros
