// Editing and recording the rows of the macro panel on a fake page: moves,
// deletions and insertions with the selection and scrolling they leave, the
// constant delay, typed delays that go with their rows, and what a recording
// does to the panel's controls around the recorder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "macros/macro_control.h"
#include "profiles/json_file_store.h"
#include "support/fake_page_view.h"
#include "support/temp_folder.h"

namespace vandrel::macros {
namespace {

using platform::KeyRecord;
using testing::FakePageView;
using testing::TempFolder;
namespace controls = macro_controls;

constexpr KeyRecord kA{0x1E, false, 0x41};
constexpr KeyRecord kB{0x30, false, 0x42};
constexpr KeyRecord kLShift{0x2A, false, 0xA0};

MacroEvent Key(std::uint8_t usage, bool down = true, std::uint16_t delay = 5) {
    return {kKeyEvent, usage, down, delay};
}
MacroEvent Mouse(std::uint8_t button, bool down, std::uint16_t delay) {
    return {kMouseButtonEvent, button, down, delay};
}

// One macro, selected, on a page with every control of the panel.
class MacroEditorTest : public ::testing::Test {
protected:
    MacroEditorTest() {
        for (const std::string_view name :
             {controls::kNameList, controls::kActionList, controls::kActionLayout, controls::kMoveLayout,
              controls::kExportButton, controls::kDeleteButton, controls::kRenameButton, controls::kMoveLeftEdit,
              controls::kMoveRightEdit, controls::kMoveUpEdit, controls::kMoveDownEdit, controls::kStartButton,
              controls::kStopButton, controls::kConstantTimeEdit, controls::kNameTab, controls::kActionHeader,
              controls::kDelayHeader})
            page_.Add(name);
        page_.Find(controls::kStopButton)->visible = false;
        std::filesystem::create_directory(temp_ / "user");
        panel_.SetMacroFolder(temp_ / "user/");
        panel_.AddMacro();
    }

    // Rows of keys with usages 10, 11, ...; `selected` current.
    void ShowKeys(int count, int selected) {
        std::vector<platform::ListRow> rows;
        for (int i = 0; i < count; ++i) rows.push_back(EventRow(Key(static_cast<std::uint8_t>(10 + i))));
        page_.SetRows(controls::kActionList, rows);
        page_.SetCurrentIndex(controls::kActionList, selected);
    }
    // The rows' keys, by their usage less 10 (the row they started as).
    std::vector<int> Order() const {
        std::vector<int> order;
        for (const MacroEvent& event : panel_.Events()) order.push_back(event.button - 10);
        return order;
    }
    int Selected() const { return page_.CurrentIndex(controls::kActionList); }
    int Scrolled() const { return page_.Find(controls::kActionList)->scrolledRow; }
    std::string EventFile() const { return temp_ / ("user/" + ReadMacroList(temp_ / "user/")[0].id + ".mac"); }

    TempFolder temp_;
    FakePageView page_;
    CMacroControlUI panel_{page_};
    platform::ManualMillisecondClock clock_;
};

TEST_F(MacroEditorTest, MovesKeepTheMovedRowSelectedAndInView) {
    using Move = bool (CMacroControlUI::*)();
    struct Case {
        const char* name;
        Move move;
        int rows;
        int selected;
        std::vector<int> order;  // empty: unchanged
        int selectedAfter;
        int scrolled;  // -1: not scrolled
    };
    const Case cases[] = {
        {"top", &CMacroControlUI::MoveActionToTop, 5, 2, {2, 0, 1, 3, 4}, 0, 0},
        {"bottom", &CMacroControlUI::MoveActionToBottom, 5, 2, {0, 1, 3, 4, 2}, 4, 4},
        {"up near the end", &CMacroControlUI::MoveActionUp, 5, 2, {0, 2, 1, 3, 4}, 1, 4},
        {"up, five rows below", &CMacroControlUI::MoveActionUp, 10, 2, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9}, 1, 7},
        {"down near the end", &CMacroControlUI::MoveActionDown, 5, 2, {0, 1, 3, 2, 4}, 3, 4},
        {"down, seven rows below", &CMacroControlUI::MoveActionDown, 10, 1, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9}, 2, 8},
        {"first up", &CMacroControlUI::MoveActionUp, 5, 0, {}, 0, -1},
        {"first to the top", &CMacroControlUI::MoveActionToTop, 5, 0, {}, 0, -1},
        {"last down", &CMacroControlUI::MoveActionDown, 5, 4, {}, 4, -1},
        {"last to the bottom", &CMacroControlUI::MoveActionToBottom, 5, 4, {}, 4, -1},
        {"up without a selection", &CMacroControlUI::MoveActionUp, 5, -1, {}, -1, -1},
        {"down without a selection", &CMacroControlUI::MoveActionDown, 5, -1, {}, -1, -1},
    };
    for (const Case& c : cases) {
        ShowKeys(c.rows, c.selected);
        page_.Find(controls::kActionList)->scrolledRow = -1;
        const std::vector<int> before = Order();
        EXPECT_EQ((panel_.*c.move)(), !c.order.empty()) << c.name;
        EXPECT_EQ(Order(), c.order.empty() ? before : c.order) << c.name;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name;
        EXPECT_EQ(Scrolled(), c.scrolled) << c.name;
    }
}

// A delay typed into a row and not saved yet moves with the row, and the
// save that follows keeps it.
TEST_F(MacroEditorTest, ATypedDelayGoesWithItsRow) {
    ShowKeys(5, 2);
    page_.Find(controls::kActionList)->rows[2].cells[2].text = "777";
    ASSERT_TRUE(panel_.MoveActionUp());
    EXPECT_EQ(panel_.Events()[1], Key(12, true, 777));
    EXPECT_EQ(page_.Row(controls::kActionList, 1).cells[2].text, "777");
    panel_.SaveSelectedMacro();
    EXPECT_EQ(ReadMacroFile(EventFile()).events[1].delay, 777);
}

TEST_F(MacroEditorTest, DeletingRowsAndReopeningAnEmptiedMacro) {
    ShowKeys(5, 2);
    EXPECT_TRUE(panel_.DeleteAction());
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 4}));
    page_.SetCurrentIndex(controls::kActionList, -1);
    EXPECT_FALSE(panel_.DeleteAction());
    EXPECT_EQ(Order().size(), 4u);

    panel_.SaveSelectedMacro();
    ASSERT_EQ(ReadMacroFile(EventFile()).events.size(), 4u);
    page_.SetCurrentIndex(controls::kActionList, 1);
    EXPECT_TRUE(panel_.DeleteAllActions());
    EXPECT_EQ(Selected(), -1);
    panel_.SaveSelectedMacro();
    const Json::Value document = profiles::ParseJson(temp_.Read(EventFile().substr(temp_.Path().size())));
    EXPECT_FALSE(document.isMember("Events"));
    EXPECT_EQ(document["Version"].asInt(), 64);
    panel_.ShowSelectedMacro();
    EXPECT_EQ(page_.RowCount(controls::kActionList), 0);
    EXPECT_FALSE(panel_.DeleteAllActions());
}

TEST_F(MacroEditorTest, InsertedButtonsGoAfterTheSelectedRowWithTheConstantDelay) {
    struct Case {
        const char* name;
        int rows;
        int selected;
        std::function<bool(CMacroControlUI&)> insert;
        std::vector<std::pair<int, MacroEvent>> expected;  // position, event
        int rowsAfter;
        int selectedAfter;
    };
    const Case cases[] = {
        {"left click after row 2 of 5",
         5,
         2,
         [](CMacroControlUI& p) { return p.InsertMenuEvent("left_click"); },
         {{3, Mouse(0x01, true, 50)}, {4, Mouse(0x01, false, 50)}, {5, Key(13)}},
         7,
         4},
        {"no selection: after the first row",
         3,
         -1,
         [](CMacroControlUI& p) { return p.InsertMenuEvent("MIDDLE_DOWN"); },
         {{0, Key(10)}, {1, Mouse(0x04, true, 50)}, {2, Key(11)}},
         4,
         1},
        {"right click into an empty list",
         0,
         -1,
         [](CMacroControlUI& p) { return p.InsertMenuEvent("right_click"); },
         {{0, Mouse(0x02, true, 50)}, {1, Mouse(0x02, false, 50)}},
         2,
         1},
        {"forward down",
         1,
         0,
         [](CMacroControlUI& p) { return p.InsertMouseEvent(0x20B, 0); },
         {{1, Mouse(0x10, true, 50)}},
         2,
         1},
        {"back up",
         1,
         0,
         [](CMacroControlUI& p) { return p.InsertMenuEvent("back_up"); },
         {{1, Mouse(0x08, false, 50)}},
         2,
         1},
        {"back click by message",
         1,
         0,
         [](CMacroControlUI& p) { return p.InsertMouseClick(0x20B, 1); },
         {{1, Mouse(0x08, true, 50)}, {2, Mouse(0x08, false, 50)}},
         3,
         2},
        {"a third X button", 1, 0, [](CMacroControlUI& p) { return p.InsertMouseEvent(0x20B, 2); }, {}, 1, 0},
        {"the wheel", 1, 0, [](CMacroControlUI& p) { return p.InsertMouseEvent(0x20A, 0); }, {}, 1, 0},
        {"an unknown item", 1, 0, [](CMacroControlUI& p) { return p.InsertMenuEvent("left_double"); }, {}, 1, 0},
    };
    for (const Case& c : cases) {
        ShowKeys(c.rows, c.selected);
        EXPECT_EQ(c.insert(panel_), !c.expected.empty()) << c.name;
        const std::vector<MacroEvent> events = panel_.Events();
        ASSERT_EQ(static_cast<int>(events.size()), c.rowsAfter) << c.name;
        for (const auto& [at, event] : c.expected) EXPECT_EQ(events[static_cast<std::size_t>(at)], event) << c.name;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name;
    }
    // The inserted rows show as loaded rows do.
    ShowKeys(0, -1);
    panel_.InsertMenuEvent("left_down");
    EXPECT_EQ(page_.Row(controls::kActionList, 0), EventRow(Mouse(0x01, true, 50)));
}

TEST_F(MacroEditorTest, MovementsTakeTheirDistanceFromTheirEditsWithin0To255) {
    struct Case {
        int variant;
        std::string_view edit;
        std::string typed;
        MacroEvent event;
        std::string shown;  // in the edit afterwards
    };
    const Case cases[] = {
        {0, controls::kMoveLeftEdit, "300", {kMoveXEvent, 255, true, 50}, "255"},
        {1, controls::kMoveRightEdit, "12", {kMoveXEvent, 12, false, 50}, "12"},
        {2, controls::kMoveUpEdit, "abc", {kMoveYEvent, 0, true, 50}, "0"},
        {3, controls::kMoveDownEdit, "", {kMoveYEvent, 0, false, 50}, "0"},
        {3, controls::kMoveDownEdit, "255", {kMoveYEvent, 255, false, 50}, "255"},
    };
    for (const Case& c : cases) {
        ShowKeys(1, 0);
        page_.SetText(c.edit, c.typed);
        ASSERT_TRUE(panel_.InsertMouseEvent(0x200, c.variant)) << c.typed;
        EXPECT_EQ(panel_.Events()[1], c.event) << c.typed;
        EXPECT_EQ(page_.Row(controls::kActionList, 1).cells[1].text, std::to_string(c.event.button)) << c.typed;
        EXPECT_EQ(page_.Text(c.edit), c.shown) << c.typed;
    }
    EXPECT_FALSE(panel_.InsertMouseEvent(0x200, 4));
}

// Recording through the panel: the controls, the rows shown, the scroll
// timer, and the up rows of what is held when it ends.
TEST_F(MacroEditorTest, ARecordingLocksTheControlsAndShowsItsRows) {
    const std::vector<std::string_view> locked = {controls::kNameTab, controls::kActionHeader, controls::kDelayHeader,
                                                  controls::kActionList};
    EXPECT_FALSE(panel_.RecordKey(kA, true)) << "not recording";
    panel_.BeginRecording(TimeMode::Recorded, Placement::Append, clock_);
    EXPECT_TRUE(panel_.Recording());
    for (const std::string_view name : locked) EXPECT_FALSE(page_.Enabled(name)) << name;
    EXPECT_FALSE(page_.Visible(controls::kStartButton));
    EXPECT_TRUE(page_.Visible(controls::kStopButton));

    clock_.Advance(1000);
    ASSERT_TRUE(panel_.RecordKey(kLShift, true));
    EXPECT_EQ(page_.Find(controls::kActionList)->timers, (std::map<int, int>{{kScrollTimerId, 50}}));
    panel_.OnScrollTimer();
    EXPECT_TRUE(page_.Find(controls::kActionList)->timers.empty());
    EXPECT_EQ(Scrolled(), 0);
    // The window ticks every panel: one that armed nothing stays where it is.
    page_.Find(controls::kActionList)->scrolledRow = -1;
    panel_.OnScrollTimer();
    EXPECT_EQ(Scrolled(), -1);
    clock_.Advance(1000);
    ASSERT_TRUE(panel_.RecordKey(kA, true));
    EXPECT_FALSE(panel_.RecordKey(kA, true)) << "a repeat";
    clock_.Advance(1000);
    ASSERT_TRUE(panel_.RecordKey(kA, false));
    // The window lost the focus: shift is let go, the recording goes on.
    clock_.Advance(1000);
    ASSERT_TRUE(panel_.ReleaseHeldKeys());
    EXPECT_TRUE(panel_.Recording());
    clock_.Advance(1000);
    ASSERT_TRUE(panel_.RecordMouse({0x201, 0}));
    EXPECT_TRUE(panel_.EndRecording());
    EXPECT_FALSE(panel_.Recording());
    EXPECT_EQ(panel_.Events(), (std::vector<MacroEvent>{{kModifierEvent, 0x02, true, 1000},
                                                        Key(0x04, true, 1000),
                                                        Key(0x04, false, 1000),
                                                        {kModifierEvent, 0x02, false, 1000},
                                                        Mouse(0x01, true, 0),
                                                        Mouse(0x01, false, 0)}));
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(page_.Row(controls::kActionList, 0).cells[2].text, "1000") << "the delay shown";
    for (const std::string_view name : locked) EXPECT_TRUE(page_.Enabled(name)) << name;
    EXPECT_TRUE(page_.Visible(controls::kStartButton));
    EXPECT_FALSE(page_.Visible(controls::kStopButton));
    EXPECT_FALSE(panel_.EndRecording()) << "not recording";

    // The next recording's first row gives the last row its delay.
    panel_.BeginRecording(TimeMode::Recorded, Placement::Append, clock_);
    clock_.Advance(400);
    ASSERT_TRUE(panel_.RecordKey(kB, true));
    EXPECT_EQ(panel_.Events()[5].delay, 400);
}

TEST_F(MacroEditorTest, PlacementsAroundTheSelectedRowOnThePage) {
    struct Case {
        Placement placement;
        std::vector<int> order;  // usage less 10
        int selected;
    };
    // Row 3 of 5 selected, A then B recorded.
    const Case cases[] = {
        {Placement::Before, {0, 1, 2, 0x04 - 10, 0x05 - 10, 3, 4}, 5},
        {Placement::After, {0, 1, 2, 3, 0x04 - 10, 0x05 - 10, 4}, 5},
        {Placement::Replace, {0, 1, 2, 0x05 - 10, 4}, 3},
    };
    for (const Case& c : cases) {
        ShowKeys(5, 3);
        panel_.BeginRecording(TimeMode::None, c.placement, clock_);
        ASSERT_TRUE(panel_.RecordKey(kA, true));
        ASSERT_TRUE(panel_.RecordKey(kB, true));
        EXPECT_EQ(Order(), c.order) << static_cast<int>(c.placement);
        EXPECT_EQ(Selected(), c.selected) << static_cast<int>(c.placement);
        panel_.EndRecording();
    }
}

TEST_F(MacroEditorTest, ConstantTimeReadsItsDelayFromTheEdit) {
    struct Case {
        std::string typed;
        std::uint16_t delay;
        std::string shown;
    };
    // Each after a recording with 30: a text that is no number keeps it.
    const Case cases[] = {{"30", 30, "30"}, {"70000", 65535, "65535"}, {" 7 ", 7, "7"}, {"abc", 30, "30"},
                          {"", 30, "30"},   {"-5", 30, "30"},          {"0", 0, "0"}};
    for (const Case& c : cases) {
        CMacroControlUI panel(page_);
        EXPECT_EQ(panel.ConstantDelay(), kDefaultConstantDelay);
        page_.SetText(controls::kConstantTimeEdit, "30");
        panel.BeginRecording(TimeMode::Constant, Placement::Append, clock_);
        panel.EndRecording();
        page_.SetText(controls::kConstantTimeEdit, c.typed);
        panel.BeginRecording(TimeMode::Constant, Placement::Append, clock_);
        panel.EndRecording();
        EXPECT_EQ(panel.ConstantDelay(), c.delay) << '"' << c.typed << '"';
        EXPECT_EQ(page_.Text(controls::kConstantTimeEdit), c.shown) << '"' << c.typed << '"';
        // Inserted rows take it too.
        ShowKeys(1, 0);
        ASSERT_TRUE(panel.InsertMenuEvent("left_up"));
        EXPECT_EQ(panel.Events()[1].delay, c.delay) << '"' << c.typed << '"';
    }
    // Recorded time leaves the edit and the delay alone.
    page_.SetText(controls::kConstantTimeEdit, "12");
    panel_.BeginRecording(TimeMode::Recorded, Placement::Append, clock_);
    panel_.EndRecording();
    EXPECT_EQ(panel_.ConstantDelay(), kDefaultConstantDelay);
    EXPECT_EQ(page_.Text(controls::kConstantTimeEdit), "12");
}

TEST(RecordingStarts, EachSourceHasItsTimeModeAndPlacement) {
    struct Case {
        std::string_view source;
        bool checked;
        std::optional<RecordingStart> start;
    };
    const Case cases[] = {
        {"macro_btn_starredio", false, RecordingStart{TimeMode::Recorded, Placement::Append}},
        {"macro_btn_starredio", true, RecordingStart{TimeMode::Constant, Placement::Append}},
        {"REDIO_PREVIOUS_RECORD_TIME", true, RecordingStart{TimeMode::Constant, Placement::Before}},
        {"redio_previous_constant_time", false, RecordingStart{TimeMode::Constant, Placement::Before}},
        {"redio_previous_ignore_time", true, RecordingStart{TimeMode::None, Placement::Before}},
        {"redio_later_record_time", false, RecordingStart{TimeMode::Recorded, Placement::After}},
        {"redio_later_constant_time", false, RecordingStart{TimeMode::Constant, Placement::After}},
        {"redio_later_ignore_time", false, RecordingStart{TimeMode::None, Placement::After}},
        {"macro_action_edit", true, RecordingStart{TimeMode::None, Placement::Replace}},
        {"left_click", false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordingStartFor(c.source, c.checked), c.start) << c.source;
}

}  // namespace
}  // namespace vandrel::macros
