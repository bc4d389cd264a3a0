// CMacroControlUI: the logic of a device page's macro panel. It shows the
// device's macro list ("macro_name_list") and the events of the selected
// macro as rows of "macro_action_list", and keeps "macro.config" and the
// event files in step with every change. It works on the page through the
// page-view seam, so it runs without a display.
//
// A row of the event list has three cells: the event's name, its action
// ("down"/"up", or a movement's distance) and its delay in milliseconds, the
// one cell the user edits. The row's user data is the event as JSON text, so
// a row carries its event wherever it is moved. The editor and the recorder
// change the rows one at a time: a change in a long list costs a row, not
// the list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macros/macro_file.h"
#include "macros/macro_list.h"
#include "macros/macro_recorder.h"
#include "platform/key_table.h"
#include "platform/millisecond_clock.h"
#include "platform/page_view.h"

namespace vandrel::macros {

namespace macro_controls {
inline constexpr std::string_view kNameList = "macro_name_list";
inline constexpr std::string_view kNameEdit = "macro_edit_macroname";
inline constexpr std::string_view kActionList = "macro_action_list";
inline constexpr std::string_view kActionLayout = "macro_action_layout";
inline constexpr std::string_view kMoveLayout = "mouse_move_layout";
inline constexpr std::string_view kAddButton = "macro_btn_name_add";
inline constexpr std::string_view kDeleteButton = "macro_btn_name_sub";
inline constexpr std::string_view kRenameButton = "macro_btn_name_edit";
inline constexpr std::string_view kImportButton = "macro_btn_import";
inline constexpr std::string_view kExportButton = "macro_btn_export";
// The delay cell's edit, the sender of its "killfocus" event.
inline constexpr std::string_view kDelayEdit = "macro_delay";
// A row of the event list, the sender of its "menu" event.
inline constexpr std::string_view kActionRow = "macro_action";

// The editor's row operations.
inline constexpr std::string_view kUpButton = "macro_btn_up";
inline constexpr std::string_view kDownButton = "macro_btn_down";
inline constexpr std::string_view kTopButton = "macro_btn_uptop";
inline constexpr std::string_view kBottomButton = "macro_btn_downbottom";
inline constexpr std::string_view kDeleteRowButton = "macro_btn_delete";
inline constexpr std::string_view kDeleteAllButton = "macro_btn_deleteall";
inline constexpr std::string_view kSaveButton = "macro_btn_save";
inline constexpr std::string_view kCancelButton = "macro_btn_cancel";
// Inserted movements and their distances.
inline constexpr std::string_view kMoveLeftButton = "macro_inset_moveleftkey_btn";
inline constexpr std::string_view kMoveRightButton = "macro_inset_moverightkey_btn";
inline constexpr std::string_view kMoveUpButton = "macro_inset_moveupkey_btn";
inline constexpr std::string_view kMoveDownButton = "macro_inset_movedownkey_btn";
inline constexpr std::string_view kMoveLeftEdit = "mouse_x_left_edit";
inline constexpr std::string_view kMoveRightEdit = "mouse_x_right_edit";
inline constexpr std::string_view kMoveUpEdit = "mouse_y_up_edit";
inline constexpr std::string_view kMoveDownEdit = "mouse_y_down_edit";

// Recording.
inline constexpr std::string_view kStartButton = "macro_btn_starredio";
inline constexpr std::string_view kStopButton = "macro_btn_stopredio";
inline constexpr std::string_view kConstantTimeCheck = "macro_check_time";
inline constexpr std::string_view kConstantTimeEdit = "macro_fixed_time_edit";
// Disabled while a recording runs, where the page has them.
inline constexpr std::string_view kNameTab = "macro_name_tab";
inline constexpr std::string_view kActionHeader = "macro_tab_macroaction_edit";
inline constexpr std::string_view kDelayHeader = "macro_tab_macrodelay_edit";
}  // namespace macro_controls

// The timer of "macro_action_list" that scrolls to the selected row a moment
// after a recorded row, so that a burst of rows scrolls once; the window
// hands its tick to OnScrollTimer.
inline constexpr int kScrollTimerId = 4101;
inline constexpr int kScrollDelayMs = 50;
// The delay of inserted rows until a constant-time recording reads another.
inline constexpr std::uint16_t kDefaultConstantDelay = 50;

namespace macro_styles {
inline constexpr std::string_view kKeyboard = "macro_label_keyboard_style";
inline constexpr std::string_view kMouse = "macro_label_mouse_style";
inline constexpr std::string_view kDown = "macro_label_down_style";
inline constexpr std::string_view kUp = "macro_label_up_style";
inline constexpr std::string_view kText = "macro_label_text_style";
}  // namespace macro_styles

// Language text ids of the action cell.
inline constexpr std::string_view kDownTextId = "macro_action_down";
inline constexpr std::string_view kUpTextId = "macro_action_up";

// The text of a language text id in the language shown.
using TranslateFunction = std::function<std::string(std::string_view id)>;

// The language text id naming an event: a keyboard or modifier key by the
// key catalogue, a mouse button or a movement by its own id; "" for an
// event no name fits (mouse kinds 2 and 3, unknown keys and kinds).
std::string_view EventNameId(const MacroEvent& event);

// The row showing `event`, its texts through `translate` (ids shown as they
// are without one).
platform::ListRow EventRow(const MacroEvent& event, const TranslateFunction& translate = {});

// A delay cell's text as milliseconds: decimal digits with blanks around
// them, clamped to 0..65535; anything else reads as 0.
std::uint16_t DelayFromText(std::string_view text);

// A recording as a control or menu item starts it: the start button and
// the "redio_..." and "macro_action_edit" items of the row menu.
struct RecordingStart {
    TimeMode mode = TimeMode::Recorded;
    Placement placement = Placement::Append;

    bool operator==(const RecordingStart&) const = default;
};
// The recording `source` starts (names without regard to case), its time
// mode recorded or constant as "macro_check_time" says where the source
// leaves it to the option; nothing for any other name.
std::optional<RecordingStart> RecordingStartFor(std::string_view source, bool constantTimeChecked);

// What RenameMacro did: the new name and the macro's index when renamed;
// "IsEmpty" and -1 for a blank name; "" and the selected index for a name
// some macro has already; "" and -1 without a selection.
struct RenameOutcome {
    std::string text;
    int index = -1;

    bool operator==(const RenameOutcome&) const = default;
};

inline constexpr std::string_view kRenameEmpty = "IsEmpty";

class CMacroControlUI {
public:
    explicit CMacroControlUI(platform::IPageView& page, TranslateFunction translate = {});

    // The device's user data folder, where "macro.config" and the event
    // files live, and the store that writes them. The list is read again by
    // LoadMacroList.
    void SetMacroFolder(std::string folder, profiles::CJsonFileStore store = {});
    const std::string& MacroFolder() const { return list_.Folder(); }

    // Fills the name list from "macro.config" (nothing without a folder).
    void LoadMacroList();
    std::vector<std::string> MacroNames() const { return list_.Names(); }
    // The selected macro's index; -1 with no selection or an empty list.
    int SelectedMacro() const;
    // Run when the selection changes: enables the macro controls and shows
    // the selected macro's events; no selection: no rows.
    void ShowSelectedMacro();

    // Shows the events of the event file at `path` as rows.
    void LoadMacroFile(const std::string& path);
    // Writes the rows as the event file at `path`, under the selected macro's
    // name and identifier; an empty delay cell is saved, and shown, as 0.
    // Nothing without a selected macro whose identifier names a file.
    void SaveMacroFile(const std::string& path);
    // SaveMacroFile into the selected macro's own event file.
    void SaveSelectedMacro();

    // A new macro, named "macro_<n>", selected and shown; its name, or ""
    // when the list is full.
    std::string AddMacro();
    // Removes the selected macro and its event file, and selects the first;
    // the removed index, or -1 when nothing was removed.
    int DeleteMacro();
    // Gives the selected macro the name typed into "macro_edit_macroname".
    RenameOutcome RenameMacro();
    // A new macro holding a copy of the event file at `path`; its name, or ""
    // when nothing was imported.
    std::string ImportMacro(const std::string& path);
    // Copies the selected macro's event file to `path`.
    void ExportMacro(const std::string& path);

    // Editing the rows. Each changes the rows only (true when it did); the
    // caller saves them with SaveSelectedMacro. A delay typed into a row it
    // moves goes with the row.
    //
    // The selected row one up, one down, to the top, to the bottom; it stays
    // selected and in view.
    bool MoveActionUp();
    bool MoveActionDown();
    bool MoveActionToTop();
    bool MoveActionToBottom();
    // Removes the selected row; where the selection goes is the list's.
    bool DeleteAction();
    // Removes every row; none is selected.
    bool DeleteAllActions();
    // A mouse event after the selected row (after the first without a
    // selection, at 0 in an empty list), selected after it, with the
    // constant delay. `message`: 0x201/0x202 left down/up, 0x204/0x205
    // right, 0x207/0x208 middle, 0x20B/0x20C an X button down/up (variant 0
    // forward, 1 back), 0x200 a movement (variant 0 left, 1 right, 2 up,
    // 3 down) by the distance in its edit, 0..255, which the edit then shows.
    // False for any other message or variant.
    bool InsertMouseEvent(std::uint32_t message, int variant);
    // The button's down row, then its up row (`downMessage` one of the down
    // messages above).
    bool InsertMouseClick(std::uint32_t downMessage, int variant);
    // An insertion item of the row menu, named without regard to case:
    // "left_down", "left_up", "left_click", and the same for "right",
    // "middle", "forward" and "back". False for any other name.
    bool InsertMenuEvent(std::string_view item);

    // Recording into the rows: keys and buttons the window receives while it
    // runs become rows placed as `placement` says, with delays of `mode`
    // measured on `clock` (which must outlive the recording). In constant
    // time the delay is read from "macro_fixed_time_edit" (digits, at most
    // 65535; the edit shows the number taken, the previous one for a text
    // that is no number). The rows and the macro controls that must not
    // change meanwhile are disabled and the stop button shows in place of
    // the start button.
    void BeginRecording(TimeMode mode, Placement placement, const platform::IMillisecondClock& clock);
    // Ends it: what is still held down gets its up row, the controls come
    // back. True when rows changed.
    bool EndRecording();
    bool Recording() const { return recording_; }
    // A key went down or up, a mouse button was pressed or let go; true when
    // the rows changed. A new row is selected, and shown once the scroll
    // timer ticks.
    bool RecordKey(const platform::KeyRecord& key, bool down);
    bool RecordMouse(MouseMessage mouse);
    // The window lost the focus and will not see the releases: what is held
    // gets its up row, and the recording goes on.
    bool ReleaseHeldKeys();
    // The scroll timer's tick: it stops, and the selected row is shown;
    // nothing when this panel did not arm it (the window ticks every panel).
    void OnScrollTimer();
    // The delay of inserted rows and of constant-time recordings.
    std::uint16_t ConstantDelay() const { return constantDelay_; }

    // The events the rows shown carry, in row order (up to a row without one).
    std::vector<MacroEvent> Events() const;
    // Whether "macro.config" on disk holds the list as the panel has it.
    bool ListMatchesFile() const;

private:
    void ShowNames(int select);
    void EnableMacroControls(bool enabled);
    void ShowEvents(const std::vector<MacroEvent>& events);
    std::optional<std::size_t> Selected() const;
    void MoveRow(int from, int to);
    void ReadConstantDelay();
    void EnableWhileRecording(bool enabled);
    // Arms the scroll timer after rows changed; passes `changed` on.
    bool ScrollLater(bool changed);

    platform::IPageView& page_;
    TranslateFunction translate_;
    CMacroList list_;
    std::uint16_t constantDelay_ = kDefaultConstantDelay;
    MacroRecorder recorder_;
    bool recording_ = false;
    bool scrollArmed_ = false;  // timer 4101 runs for this panel's list
    Placement placement_ = Placement::Append;
};

}  // namespace vandrel::macros
