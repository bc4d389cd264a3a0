#include "macros/macro_control.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <json/json.h>

#include "keys/key_catalogue.h"
#include "platform/text_compare.h"
#include "platform/typed_number.h"

namespace vandrel::macros {

namespace {

namespace controls = macro_controls;
namespace styles = macro_styles;

constexpr std::size_t kNameCell = 0;
constexpr std::size_t kActionCell = 1;
constexpr std::size_t kDelayCell = 2;

struct MouseName {
    std::uint8_t type;
    std::uint8_t button;  // the button bit; for movements whether "down"
    std::string_view id;
};

constexpr std::array kMouseButtonNames = std::to_array<MouseName>({
    {kMouseButtonEvent, 0x01, "macro_mouse_left"},
    {kMouseButtonEvent, 0x02, "macro_mouse_right"},
    {kMouseButtonEvent, 0x04, "macro_mouse_middle"},
    {kMouseButtonEvent, 0x08, "macro_mouse_back"},
    {kMouseButtonEvent, 0x10, "macro_mouse_forward"},
});

// Movements by kind and direction ("down" is left or up).
constexpr std::array kMoveNames = std::to_array<MouseName>({
    {kMoveXEvent, 1, "macro_mouse_move_left"},
    {kMoveXEvent, 0, "macro_mouse_move_right"},
    {kMoveYEvent, 1, "macro_mouse_move_up"},
    {kMoveYEvent, 0, "macro_mouse_move_down"},
});

bool IsKeyboardKind(std::uint8_t type) { return type == kKeyEvent || type == kModifierEvent; }
bool IsMouseKind(std::uint8_t type) { return type >= kMouseButtonEvent && type <= kMoveYEvent; }
bool IsMove(std::uint8_t type) { return type == kMoveXEvent || type == kMoveYEvent; }

std::string_view KeyNameId(const MacroEvent& event) {
    const auto catalogue = keys::KeyCatalogue();
    if (event.type == kModifierEvent) {
        const auto modifiers = catalogue.first(keys::kModifierEntries);
        const auto found = std::ranges::find_if(
            modifiers, [&](const keys::CatalogueKey& key) { return key.code.code1 == event.button; });
        return found == modifiers.end() ? std::string_view() : found->name;
    }
    // The keyboard keys: modifier byte 0 and the HID usage; the consumer and
    // device keys further on are never recorded as keys.
    const auto keysFrom8 = catalogue.subspan(keys::kModifierEntries);
    const auto found = std::ranges::find_if(keysFrom8, [&](const keys::CatalogueKey& key) {
        return key.code.type == keys::type::kKeyboard && key.code.code1 == 0 && key.code.code2 == event.button;
    });
    return found == keysFrom8.end() ? std::string_view() : found->name;
}

std::string_view MouseNameId(const MacroEvent& event) {
    if (event.type == kMouseButtonEvent) {
        const auto found = std::ranges::find(kMouseButtonNames, event.button, &MouseName::button);
        return found == kMouseButtonNames.end() ? std::string_view() : found->id;
    }
    const auto found = std::ranges::find_if(
        kMoveNames, [&](const MouseName& name) { return name.type == event.type && (name.button != 0) == event.down; });
    return found == kMoveNames.end() ? std::string_view() : found->id;
}

std::string Shown(std::string_view id, const TranslateFunction& translate) {
    if (id.empty()) return {};
    return translate ? translate(id) : std::string(id);
}

std::string EventText(const MacroEvent& event) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, EventToJson(event));
}

// The event a row carries; nothing when its user data is no event object.
std::optional<MacroEvent> RowEvent(const platform::ListRow& row) {
    if (row.userData.empty()) return std::nullopt;
    Json::CharReaderBuilder builder;
    Json::Value object;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = row.userData.data();
    if (!reader->parse(begin, begin + row.userData.size(), &object, &errors) || !object.isObject()) return std::nullopt;
    return EventFromJson(object);
}

// The event a row shows: its stored event with the delay its delay cell
// holds, which may have been typed since the row was last saved.
std::optional<MacroEvent> ShownEvent(const platform::ListRow& row) {
    std::optional<MacroEvent> event = RowEvent(row);
    if (event && row.cells.size() > kDelayCell) event->delay = DelayFromText(row.cells[kDelayCell].text);
    return event;
}

// The event list as the recorder sees it: the rows of "macro_action_list",
// one at a time.
class ActionRows : public IRecordedRows {
public:
    ActionRows(platform::IPageView& page, const TranslateFunction& translate) : page_(page), translate_(translate) {}

    std::size_t Size() const override { return static_cast<std::size_t>(page_.RowCount(controls::kActionList)); }
    int Selected() const override { return page_.CurrentIndex(controls::kActionList); }
    void Select(int index) override { page_.SetCurrentIndex(controls::kActionList, index); }
    MacroEvent EventAt(std::size_t index) const override {
        return ShownEvent(page_.Row(controls::kActionList, static_cast<int>(index))).value_or(MacroEvent{});
    }
    void SetEventAt(std::size_t index, const MacroEvent& event) override {
        page_.SetRow(controls::kActionList, static_cast<int>(index), EventRow(event, translate_));
    }
    void InsertAt(std::size_t index, const MacroEvent& event) override {
        page_.InsertRow(controls::kActionList, static_cast<int>(index), EventRow(event, translate_));
    }

private:
    platform::IPageView& page_;
    const TranslateFunction& translate_;
};

// The mouse events the editor inserts, by message and variant (-1: any).
// A movement's distance comes from its edit.
struct InsertedMouse {
    std::uint32_t message;
    int variant;
    std::uint8_t type;
    std::uint8_t button;
    bool down;
    std::string_view distanceEdit;
};

constexpr std::uint32_t kMoveMessage = 0x200;

constexpr auto kInsertedMouse = std::to_array<InsertedMouse>({
    {0x201, -1, kMouseButtonEvent, 0x01, true, ""},
    {0x202, -1, kMouseButtonEvent, 0x01, false, ""},
    {0x204, -1, kMouseButtonEvent, 0x02, true, ""},
    {0x205, -1, kMouseButtonEvent, 0x02, false, ""},
    {0x207, -1, kMouseButtonEvent, 0x04, true, ""},
    {0x208, -1, kMouseButtonEvent, 0x04, false, ""},
    {0x20B, 0, kMouseButtonEvent, 0x10, true, ""},
    {0x20C, 0, kMouseButtonEvent, 0x10, false, ""},
    {0x20B, 1, kMouseButtonEvent, 0x08, true, ""},
    {0x20C, 1, kMouseButtonEvent, 0x08, false, ""},
    {kMoveMessage, 0, kMoveXEvent, 0, true, controls::kMoveLeftEdit},
    {kMoveMessage, 1, kMoveXEvent, 0, false, controls::kMoveRightEdit},
    {kMoveMessage, 2, kMoveYEvent, 0, true, controls::kMoveUpEdit},
    {kMoveMessage, 3, kMoveYEvent, 0, false, controls::kMoveDownEdit},
});

// The insertion items of the row menu: a button's down message and variant,
// and whether the item is the down row, the up row or both.
enum class MenuPart { Down, Up, Click };

struct MenuInsert {
    std::string_view item;
    std::uint32_t downMessage;
    int variant;
    MenuPart part;
};

constexpr auto kMenuInserts = std::to_array<MenuInsert>({
    {"left_down", 0x201, 0, MenuPart::Down},
    {"left_up", 0x201, 0, MenuPart::Up},
    {"left_click", 0x201, 0, MenuPart::Click},
    {"right_down", 0x204, 0, MenuPart::Down},
    {"right_up", 0x204, 0, MenuPart::Up},
    {"right_click", 0x204, 0, MenuPart::Click},
    {"middle_down", 0x207, 0, MenuPart::Down},
    {"middle_up", 0x207, 0, MenuPart::Up},
    {"middle_click", 0x207, 0, MenuPart::Click},
    {"forward_down", 0x20B, 0, MenuPart::Down},
    {"forward_up", 0x20B, 0, MenuPart::Up},
    {"forward_click", 0x20B, 0, MenuPart::Click},
    {"back_down", 0x20B, 1, MenuPart::Down},
    {"back_up", 0x20B, 1, MenuPart::Up},
    {"back_click", 0x20B, 1, MenuPart::Click},
});

// Each button's up message follows its down message.
constexpr std::uint32_t UpMessage(std::uint32_t downMessage) { return downMessage + 1; }

// What starts a recording. A source without a fixed mode records time, or
// constant time when the option is checked.
struct RecordingSource {
    std::string_view name;
    std::optional<TimeMode> mode;
    Placement placement;
};

constexpr auto kRecordingSources = std::to_array<RecordingSource>({
    {controls::kStartButton, std::nullopt, Placement::Append},
    {"redio_previous_record_time", std::nullopt, Placement::Before},
    {"redio_previous_constant_time", TimeMode::Constant, Placement::Before},
    {"redio_previous_ignore_time", TimeMode::None, Placement::Before},
    {"redio_later_record_time", std::nullopt, Placement::After},
    {"redio_later_constant_time", TimeMode::Constant, Placement::After},
    {"redio_later_ignore_time", TimeMode::None, Placement::After},
    {"macro_action_edit", TimeMode::None, Placement::Replace},
});

}  // namespace

std::optional<RecordingStart> RecordingStartFor(std::string_view source, bool constantTimeChecked) {
    const auto found = std::ranges::find_if(
        kRecordingSources, [&](const RecordingSource& s) { return platform::EqualsIgnoringCase(s.name, source); });
    if (found == kRecordingSources.end()) return std::nullopt;
    const TimeMode chosen = constantTimeChecked ? TimeMode::Constant : TimeMode::Recorded;
    return RecordingStart{found->mode.value_or(chosen), found->placement};
}

std::string_view EventNameId(const MacroEvent& event) {
    if (IsKeyboardKind(event.type)) return KeyNameId(event);
    if (event.type == kMouseButtonEvent || IsMove(event.type)) return MouseNameId(event);
    return {};
}

platform::ListRow EventRow(const MacroEvent& event, const TranslateFunction& translate) {
    platform::ListRow row;
    const std::string_view nameStyle = IsKeyboardKind(event.type)
                                           ? styles::kKeyboard
                                           : (IsMouseKind(event.type) ? styles::kMouse : std::string_view());
    row.cells.push_back({Shown(EventNameId(event), translate), std::string(nameStyle)});
    if (IsMove(event.type)) {
        row.cells.push_back({std::to_string(event.button), std::string(styles::kText)});
    } else {
        row.cells.push_back({Shown(event.down ? kDownTextId : kUpTextId, translate),
                             std::string(event.down ? styles::kDown : styles::kUp)});
    }
    row.cells.push_back({std::to_string(event.delay), std::string(styles::kText)});
    row.userData = EventText(event);
    return row;
}

std::uint16_t DelayFromText(std::string_view text) {
    return static_cast<std::uint16_t>(platform::ClampedNumberFromText(text, kMaxDelay).value_or(0));
}

CMacroControlUI::CMacroControlUI(platform::IPageView& page, TranslateFunction translate)
    : page_(page), translate_(std::move(translate)), list_(std::string()) {}

void CMacroControlUI::SetMacroFolder(std::string folder, profiles::CJsonFileStore store) {
    list_ = CMacroList(std::move(folder), std::move(store));
}

void CMacroControlUI::LoadMacroList() {
    if (list_.Folder().empty()) return;
    list_.Load();
    ShowNames(page_.CurrentIndex(controls::kNameList));
}

void CMacroControlUI::ShowNames(int select) {
    page_.SetItems(controls::kNameList, list_.Names());
    page_.SetCurrentIndex(controls::kNameList, select);
}

std::optional<std::size_t> CMacroControlUI::Selected() const {
    const int index = page_.CurrentIndex(controls::kNameList);
    if (index < 0 || static_cast<std::size_t>(index) >= list_.Size()) return std::nullopt;
    return static_cast<std::size_t>(index);
}

int CMacroControlUI::SelectedMacro() const {
    const auto selected = Selected();
    return selected ? static_cast<int>(*selected) : -1;
}

void CMacroControlUI::EnableMacroControls(bool enabled) {
    for (const std::string_view name : {controls::kActionLayout, controls::kMoveLayout, controls::kExportButton,
                                        controls::kDeleteButton, controls::kRenameButton})
        page_.SetEnabled(name, enabled);
}

void CMacroControlUI::ShowSelectedMacro() {
    if (list_.Size() == 0) EnableMacroControls(false);
    const auto selected = Selected();
    if (!selected || list_.Macros()[*selected].id.empty()) {
        ShowEvents({});
        return;
    }
    EnableMacroControls(true);
    // An identifier that names no file of its own shows a macro without events.
    ShowEvents(list_.Events(*selected));
}

void CMacroControlUI::ShowEvents(const std::vector<MacroEvent>& events) {
    std::vector<platform::ListRow> rows;
    rows.reserve(events.size());
    for (const MacroEvent& event : events) rows.push_back(EventRow(event, translate_));
    page_.SetRows(controls::kActionList, rows);
}

std::vector<MacroEvent> CMacroControlUI::Events() const {
    std::vector<MacroEvent> events;
    for (const platform::ListRow& row : page_.Rows(controls::kActionList)) {
        const std::optional<MacroEvent> event = RowEvent(row);
        if (!event) break;
        events.push_back(*event);
    }
    return events;
}

void CMacroControlUI::LoadMacroFile(const std::string& path) { ShowEvents(ReadMacroFile(path).events); }

void CMacroControlUI::SaveMacroFile(const std::string& path) {
    const auto selected = Selected();
    if (!selected || path.empty()) return;
    const MacroInfo& macro = list_.Macros()[*selected];
    if (!IsMacroId(macro.id)) return;

    const std::vector<platform::ListRow> rows = page_.Rows(controls::kActionList);
    std::vector<MacroEvent> events;
    events.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const platform::ListRow& row = rows[i];
        std::optional<MacroEvent> event = RowEvent(row);
        if (!event) break;  // a row without its event ends the list
        const std::string delayText = row.cells.size() > kDelayCell ? row.cells[kDelayCell].text : std::string();
        const std::uint16_t delay = DelayFromText(delayText);
        // A row whose delay was typed, or emptied, is shown again as saved:
        // its event carries the delay, an empty cell shows 0.
        const bool reshow = event->delay != delay || delayText != std::to_string(delay);
        event->delay = delay;
        if (reshow) page_.SetRow(controls::kActionList, static_cast<int>(i), EventRow(*event, translate_));
        events.push_back(*event);
    }
    static_cast<void>(WriteMacroFile(path, {macro.name, macro.id, std::move(events)}));
}

void CMacroControlUI::SaveSelectedMacro() {
    const auto selected = Selected();
    if (!selected) return;
    const std::string path = list_.EventFilePath(*selected);
    if (!path.empty()) SaveMacroFile(path);
}

std::string CMacroControlUI::AddMacro() {
    std::string name = list_.Add();
    if (name.empty()) return name;
    ShowNames(static_cast<int>(list_.Size()) - 1);
    ShowSelectedMacro();
    return name;
}

int CMacroControlUI::DeleteMacro() {
    const auto selected = Selected();
    if (!selected || !list_.Delete(*selected)) return -1;
    // The first macro is selected and shown; with none left the macro
    // controls are disabled and no rows remain.
    ShowNames(0);
    ShowSelectedMacro();
    return static_cast<int>(*selected);
}

RenameOutcome CMacroControlUI::RenameMacro() {
    const auto selected = Selected();
    if (!selected) return {};
    const std::string name = page_.Text(controls::kNameEdit);
    const int index = static_cast<int>(*selected);
    switch (list_.Rename(*selected, name)) {
        case RenameResult::Renamed:
            ShowNames(index);
            page_.SetText(controls::kNameEdit, "");
            return {name, index};
        case RenameResult::EmptyName: return {std::string(kRenameEmpty), -1};
        case RenameResult::NameTaken: return {std::string(), index};
        case RenameResult::NoSuchMacro: break;
    }
    return {};
}

std::string CMacroControlUI::ImportMacro(const std::string& path) {
    std::string name = list_.Import(path);
    if (name.empty()) return name;
    ShowNames(static_cast<int>(list_.Size()) - 1);
    ShowSelectedMacro();
    return name;
}

void CMacroControlUI::ExportMacro(const std::string& path) {
    const auto selected = Selected();
    if (selected && !path.empty()) static_cast<void>(list_.Export(*selected, path));
}

void CMacroControlUI::MoveRow(int from, int to) {
    const platform::ListRow row = page_.Row(controls::kActionList, from);
    // A delay typed into the row goes with it.
    const std::optional<MacroEvent> event = ShownEvent(row);
    page_.RemoveRow(controls::kActionList, from);
    page_.InsertRow(controls::kActionList, to, event ? EventRow(*event, translate_) : row);
    page_.SetCurrentIndex(controls::kActionList, to);
}

bool CMacroControlUI::MoveActionUp() {
    const int s = page_.CurrentIndex(controls::kActionList);
    const int n = page_.RowCount(controls::kActionList);
    if (s < 1 || s >= n) return false;
    MoveRow(s, s - 1);
    page_.ScrollToRow(controls::kActionList, s + 5 < n ? s + 5 : -1);
    return true;
}

bool CMacroControlUI::MoveActionDown() {
    const int s = page_.CurrentIndex(controls::kActionList);
    const int n = page_.RowCount(controls::kActionList);
    if (s < 0 || s >= n - 1) return false;
    MoveRow(s, s + 1);
    page_.ScrollToRow(controls::kActionList, s + 7 < n ? s + 7 : -1);
    return true;
}

bool CMacroControlUI::MoveActionToTop() {
    const int s = page_.CurrentIndex(controls::kActionList);
    if (s < 1 || s >= page_.RowCount(controls::kActionList)) return false;
    MoveRow(s, 0);
    page_.ScrollToRow(controls::kActionList, 0);
    return true;
}

bool CMacroControlUI::MoveActionToBottom() {
    const int s = page_.CurrentIndex(controls::kActionList);
    const int n = page_.RowCount(controls::kActionList);
    if (s < 0 || s >= n - 1) return false;
    MoveRow(s, n - 1);
    page_.ScrollToRow(controls::kActionList, -1);
    return true;
}

bool CMacroControlUI::DeleteAction() {
    const int s = page_.CurrentIndex(controls::kActionList);
    if (s < 0 || s >= page_.RowCount(controls::kActionList)) return false;
    page_.RemoveRow(controls::kActionList, s);
    return true;
}

bool CMacroControlUI::DeleteAllActions() {
    const bool hadRows = page_.RowCount(controls::kActionList) > 0;
    page_.SetRows(controls::kActionList, {});
    page_.SetCurrentIndex(controls::kActionList, -1);
    return hadRows;
}

bool CMacroControlUI::InsertMouseEvent(std::uint32_t message, int variant) {
    const auto found = std::ranges::find_if(kInsertedMouse, [&](const InsertedMouse& m) {
        return m.message == message && (m.variant == -1 || m.variant == variant);
    });
    if (found == kInsertedMouse.end()) return false;
    MacroEvent event{found->type, found->button, found->down, constantDelay_};
    if (!found->distanceEdit.empty()) {
        // The distance taken is the one the edit shows afterwards.
        const std::string text = page_.Text(found->distanceEdit);
        event.button = static_cast<std::uint8_t>(platform::ClampedNumberFromText(text, kMaxDistance).value_or(0));
        if (text != std::to_string(event.button)) page_.SetText(found->distanceEdit, std::to_string(event.button));
    }
    const int n = page_.RowCount(controls::kActionList);
    const int current = page_.CurrentIndex(controls::kActionList);
    const int s = current >= 0 && current < n ? current : 0;
    page_.SetCurrentIndex(controls::kActionList, -1);
    page_.InsertRow(controls::kActionList, n == 0 ? 0 : s + 1, EventRow(event, translate_));
    // In a list that was empty there is no row 1: nothing ends selected.
    page_.SetCurrentIndex(controls::kActionList, s + 1);
    return true;
}

bool CMacroControlUI::InsertMouseClick(std::uint32_t downMessage, int variant) {
    if (!InsertMouseEvent(downMessage, variant)) return false;
    return InsertMouseEvent(UpMessage(downMessage), variant);
}

bool CMacroControlUI::InsertMenuEvent(std::string_view item) {
    const auto found = std::ranges::find_if(
        kMenuInserts, [&](const MenuInsert& m) { return platform::EqualsIgnoringCase(m.item, item); });
    if (found == kMenuInserts.end()) return false;
    switch (found->part) {
        case MenuPart::Down: return InsertMouseEvent(found->downMessage, found->variant);
        case MenuPart::Up: return InsertMouseEvent(UpMessage(found->downMessage), found->variant);
        case MenuPart::Click: break;
    }
    return InsertMouseClick(found->downMessage, found->variant);
}

void CMacroControlUI::ReadConstantDelay() {
    const std::optional<std::uint32_t> typed =
        platform::ClampedNumberFromText(page_.Text(controls::kConstantTimeEdit), kMaxDelay);
    if (typed) constantDelay_ = static_cast<std::uint16_t>(*typed);
    page_.SetText(controls::kConstantTimeEdit, std::to_string(constantDelay_));
}

void CMacroControlUI::EnableWhileRecording(bool enabled) {
    for (const std::string_view name :
         {controls::kNameTab, controls::kActionHeader, controls::kDelayHeader, controls::kActionList})
        page_.SetEnabled(name, enabled);
    page_.SetVisible(controls::kStartButton, enabled);
    page_.SetVisible(controls::kStopButton, !enabled);
}

void CMacroControlUI::BeginRecording(TimeMode mode, Placement placement, const platform::IMillisecondClock& clock) {
    if (mode == TimeMode::Constant) ReadConstantDelay();
    placement_ = placement;
    recorder_.Begin(clock, mode, constantDelay_);
    recording_ = true;
    EnableWhileRecording(false);
}

bool CMacroControlUI::EndRecording() {
    if (!recording_) return false;
    const bool changed = ReleaseHeldKeys();
    recording_ = false;
    EnableWhileRecording(true);
    return changed;
}

bool CMacroControlUI::ScrollLater(bool changed) {
    if (changed && !scrollArmed_) page_.SetTimer(controls::kActionList, kScrollTimerId, kScrollDelayMs);
    scrollArmed_ = scrollArmed_ || changed;
    return changed;
}

bool CMacroControlUI::RecordKey(const platform::KeyRecord& key, bool down) {
    if (!recording_) return false;
    ActionRows rows(page_, translate_);
    return ScrollLater(recorder_.RecordKey(placement_, key, down, rows));
}

bool CMacroControlUI::RecordMouse(MouseMessage mouse) {
    if (!recording_) return false;
    ActionRows rows(page_, translate_);
    return ScrollLater(recorder_.RecordMouse(placement_, mouse, rows));
}

bool CMacroControlUI::ReleaseHeldKeys() {
    if (!recording_) return false;
    ActionRows rows(page_, translate_);
    return ScrollLater(recorder_.ReleaseHeld(placement_, rows));
}

void CMacroControlUI::OnScrollTimer() {
    if (!scrollArmed_) return;  // another panel's list
    scrollArmed_ = false;
    page_.KillTimer(controls::kActionList, kScrollTimerId);
    page_.ScrollToRow(controls::kActionList, page_.CurrentIndex(controls::kActionList));
}

bool CMacroControlUI::ListMatchesFile() const {
    return !list_.Folder().empty() && ReadMacroList(list_.Folder()) == list_.Macros();
}

}  // namespace vandrel::macros
