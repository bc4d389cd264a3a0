// The main window's macro recording and macro editing: the record and stop
// buttons, the recordings of the event list's menu, the window's keys and
// buttons handed to the recording, the editor's row operations and
// insertions, and the event list's menu.
//
// Every handler acts on the macro panel of the current device's key map;
// each change of the rows is saved to the macro's event file at once.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "app/bind_on_device.h"
#include "app/main_window.h"
#include "devices/capabilities.h"
#include "devices/key_panels.h"
#include "macros/macro_control.h"
#include "platform/text_compare.h"
#include "platform/trace.h"
#include "ui/find_control.h"
#include "ui/menu.h"
#include "ui/menu_layout.h"
#include "ui/skin.h"

namespace vandrel::app {
namespace {

namespace mc = macros::macro_controls;
using macros::CMacroControlUI;
using macros::Placement;
using macros::TimeMode;
using platform::HookMode;

constexpr std::string_view kStartButton = "macro_btn_starredio";
constexpr std::string_view kStopButton = "macro_btn_stopredio";
constexpr std::string_view kConstantTimeOption = "macro_check_time";
constexpr std::string_view kSaveButton = "macro_btn_save";
constexpr std::string_view kCancelButton = "macro_btn_cancel";
constexpr std::string_view kRowMenu = "macro_action";
constexpr auto kMacroMenuFile = "XML/Menus/macro_action_menu.xml";
constexpr std::uint32_t kMoveMessage = 0x200;

struct Placing {
    HookMode hook;
    Placement placement;
};
constexpr std::array kPlacings{
    Placing{HookMode::RecordAppend, Placement::Append},
    Placing{HookMode::RecordBefore, Placement::Before},
    Placing{HookMode::RecordAfter, Placement::After},
    Placing{HookMode::RecordReplace, Placement::Replace},
};

// The row operations of the editor's buttons.
struct RowStep {
    std::string_view button;
    void (CMacroControlUI::*step)();
};
constexpr std::array kRowSteps{
    RowStep{"macro_btn_up", &CMacroControlUI::MoveActionUp},
    RowStep{"macro_btn_down", &CMacroControlUI::MoveActionDown},
    RowStep{"macro_btn_uptop", &CMacroControlUI::MoveActionToTop},
    RowStep{"macro_btn_downbottom", &CMacroControlUI::MoveActionToBottom},
    RowStep{"macro_btn_delete", &CMacroControlUI::DeleteAction},
    RowStep{"macro_btn_deleteall", &CMacroControlUI::DeleteAllActions},
};

// The movement buttons and the direction each inserts (names with case).
struct MoveButton {
    std::string_view button;
    int direction;  // 0 left, 1 right, 2 up, 3 down
};
constexpr std::array kMoveButtons{
    MoveButton{"macro_inset_moveleftkey_btn", 0},
    MoveButton{"macro_inset_moverightkey_btn", 1},
    MoveButton{"macro_inset_moveupkey_btn", 2},
    MoveButton{"macro_inset_movedownkey_btn", 3},
};

// The menu's insertions: a button's down message (its up message follows
// it), the X button's variant (0 forward, 1 back), and what is inserted.
enum class Insert { Down, Up, Click };
struct MenuInsert {
    std::string_view item;
    std::uint32_t down;
    int variant;
    Insert insert;
};
constexpr std::array kMenuInserts{
    MenuInsert{"left_click", 0x201, 0, Insert::Click},   MenuInsert{"left_down", 0x201, 0, Insert::Down},
    MenuInsert{"left_up", 0x201, 0, Insert::Up},         MenuInsert{"right_click", 0x204, 0, Insert::Click},
    MenuInsert{"right_down", 0x204, 0, Insert::Down},    MenuInsert{"right_up", 0x204, 0, Insert::Up},
    MenuInsert{"middle_click", 0x207, 0, Insert::Click}, MenuInsert{"middle_down", 0x207, 0, Insert::Down},
    MenuInsert{"middle_up", 0x207, 0, Insert::Up},       MenuInsert{"forward_click", 0x20B, 0, Insert::Click},
    MenuInsert{"forward_down", 0x20B, 0, Insert::Down},  MenuInsert{"forward_up", 0x20B, 0, Insert::Up},
    MenuInsert{"back_click", 0x20B, 1, Insert::Click},   MenuInsert{"back_down", 0x20B, 1, Insert::Down},
    MenuInsert{"back_up", 0x20B, 1, Insert::Up},
};

// The menu's recordings: the time mode (none: the constant-time option
// decides) and where the rows go.
struct MenuRecording {
    std::string_view item;
    std::optional<TimeMode> mode;
    HookMode hook;
};
constexpr std::array kMenuRecordings{
    MenuRecording{"redio_previous_record_time", std::nullopt, HookMode::RecordBefore},
    MenuRecording{"redio_previous_constant_time", TimeMode::Constant, HookMode::RecordBefore},
    MenuRecording{"redio_previous_ignore_time", TimeMode::None, HookMode::RecordBefore},
    MenuRecording{"redio_later_record_time", std::nullopt, HookMode::RecordAfter},
    MenuRecording{"redio_later_constant_time", TimeMode::Constant, HookMode::RecordAfter},
    MenuRecording{"redio_later_ignore_time", TimeMode::None, HookMode::RecordAfter},
    MenuRecording{"macro_action_edit", TimeMode::None, HookMode::RecordReplace},
};

std::optional<Placement> PlacementOf(HookMode hook) {
    const auto found = std::ranges::find(kPlacings, hook, &Placing::hook);
    if (found == kPlacings.end()) return std::nullopt;
    return found->placement;
}

template <class Row>
const Row* FindItem(const auto& table, std::string_view name) {
    const auto found =
        std::ranges::find_if(table, [name](const Row& row) { return platform::EqualsIgnoringCase(row.item, name); });
    return found == std::end(table) ? nullptr : &*found;
}

}  // namespace

void CMainWnd::BindMacroOperations() {
    using devices::IKeyMap;
    using PageView = platform::IPageView;
    using Event = platform::NotifyEvent;
    recordFilter_ =
        new ui::RecordFilter({[this](const platform::KeyRecord& key, bool down) { hook_.KeyEvent(key, down); },
                              [this](std::uint32_t message, int xButton) { hook_.MouseEvent(message, xButton); },
                              [this] { OnRecordingFocusLost(); }},
                             this);
    qApp->installEventFilter(recordFilter_);
    BindOnDevice<IKeyMap>(Operation::Macro,
                          [this](IKeyMap& k, PageView& p, const Route&, const Event& e) { MacroEditEvent(k, p, e); });
}

// The macro panel of a kind's device; nullptr without one.
macros::CMacroControlUI* CMainWnd::MacroPanelOf(std::optional<device_io::KindRow> kind) const {
    devices::IKeyMap* keys = KeyMapOf(kind);
    devices::KeyPanels* panels = keys != nullptr ? keys->Panels() : nullptr;
    return panels != nullptr ? &panels->MacroPanel() : nullptr;
}

void CMainWnd::MacroEditEvent(devices::IKeyMap& keys, platform::IPageView& page, const platform::NotifyEvent& event) {
    devices::KeyPanels* panels = keys.Panels();
    if (panels == nullptr) return;
    CMacroControlUI& macros = panels->MacroPanel();
    const std::string& control = event.control;
    if (event.type == "killfocus") {  // a delay typed into a row
        macros.SaveSelectedMacro();
    } else if (control == kStartButton) {
        StartRecording(page.Selected(kConstantTimeOption) ? TimeMode::Constant : TimeMode::Recorded,
                       HookMode::RecordAppend);
    } else if (control == kStopButton) {
        StopRecording();
    } else if (control == kSaveButton) {
        macros.SaveSelectedMacro();
    } else if (control == kCancelButton) {
        macros.ShowSelectedMacro();
    } else if (const auto step = std::ranges::find(kRowSteps, std::string_view(control), &RowStep::button);
               step != kRowSteps.end()) {
        (macros.*(step->step))();
        macros.SaveSelectedMacro();
    } else if (const auto move = std::ranges::find(kMoveButtons, std::string_view(control), &MoveButton::button);
               move != kMoveButtons.end()) {
        macros.InsertMouseEvent(kMoveMessage, move->direction);
        macros.SaveSelectedMacro();
    }
}

// --- Recording ------------------------------------------------------------------

void CMainWnd::StartRecording(TimeMode mode, HookMode hook) {
    const std::optional<device_io::KindRow> kind = CurrentKind();
    CMacroControlUI* macros = MacroPanelOf(kind);
    const std::optional<Placement> placement = PlacementOf(hook);
    if (recordingKind_ || macros == nullptr || !placement || macros->SelectedMacro() < 0) return;
    const KindWidgets* widgets = pages_->Widgets(*kind);
    QWidget* stop = widgets != nullptr && widgets->page != nullptr
                        ? ui::FindControl(widgets->page, QString::fromUtf8(kStopButton.data(), kStopButton.size()))
                        : nullptr;
    macros->BeginRecording(mode, *placement, *clock_);
    hook_.InstallHooks(0, hook,
                       {[this](HookMode, const platform::KeyRecord& key, bool down) { OnRecordedKey(key, down); },
                        [this](HookMode, std::uint32_t message, int xButton) { OnRecordedMouse(message, xButton); }});
    recordFilter_->Arm(this, stop);
    recordingKind_ = kind;
}

void CMainWnd::StopRecording() {
    if (!recordingKind_) return;
    recordFilter_->Disarm();
    static_cast<void>(hook_.RemoveHooks());
    if (CMacroControlUI* macros = MacroPanelOf(recordingKind_)) {
        static_cast<void>(macros->EndRecording());
        macros->SaveSelectedMacro();
    }
    recordingKind_.reset();
}

// A recording belongs to the page it started on: it ends, and is saved,
// when another page is shown or its device goes.
void CMainWnd::StopRecordingOffPage(std::optional<device_io::KindRow> shown) {
    if (recordingKind_ && shown != recordingKind_) StopRecording();
}

void CMainWnd::OnRecordedKey(const platform::KeyRecord& key, bool down) {
    if (CMacroControlUI* macros = MacroPanelOf(recordingKind_)) static_cast<void>(macros->RecordKey(key, down));
}

void CMainWnd::OnRecordedMouse(std::uint32_t message, int xButton) {
    if (CMacroControlUI* macros = MacroPanelOf(recordingKind_))
        static_cast<void>(macros->RecordMouse({message, xButton}));
}

// The releases of keys held when the window lost the focus will not come.
void CMainWnd::OnRecordingFocusLost() {
    if (CMacroControlUI* macros = MacroPanelOf(recordingKind_)) static_cast<void>(macros->ReleaseHeldKeys());
}

void CMainWnd::OnMacroScrollTimer() {
    for (const device_io::KindRow row : device_io::kAllKindRows)
        if (CMacroControlUI* macros = MacroPanelOf(row)) macros->OnScrollTimer();
}

// --- The event list's menu --------------------------------------------------------

// "menu" events: the event list asks for its menu, or an item of it was chosen.
bool CMainWnd::MacroMenuEvent(const platform::NotifyEvent& event) {
    if (event.control == kRowMenu) {
        OpenMacroActionMenu();
        return true;
    }
    const std::optional<device_io::KindRow> kind = CurrentKind();
    CMacroControlUI* macros = MacroPanelOf(kind);
    if (const MenuInsert* insert = FindItem<MenuInsert>(kMenuInserts, event.control)) {
        if (macros == nullptr || recordingKind_) return true;
        if (insert->insert != Insert::Up) macros->InsertMouseEvent(insert->down, insert->variant);
        if (insert->insert != Insert::Down) macros->InsertMouseEvent(insert->down + 1, insert->variant);
        macros->SaveSelectedMacro();
        return true;
    }
    if (const MenuRecording* recording = FindItem<MenuRecording>(kMenuRecordings, event.control)) {
        const KindWidgets* widgets = kind ? pages_->Widgets(*kind) : nullptr;
        const bool constant =
            widgets != nullptr && widgets->pageView && widgets->pageView->Selected(kConstantTimeOption);
        StartRecording(recording->mode.value_or(constant ? TimeMode::Constant : TimeMode::Recorded), recording->hook);
        return true;
    }
    return false;
}

void CMainWnd::OpenMacroActionMenu() {
    if (MacroPanelOf(CurrentKind()) == nullptr || recordingKind_) return;
    if (macroMenu_) macroMenu_->close();
    if (!macroMenuItems_) {
        QString error;
        macroMenuItems_ = ui::LoadMenuLayout(ui::Skin::Instance().FilePath(QLatin1String(kMacroMenuFile)), &error);
        if (!macroMenuItems_) {
            platform::Trace("macro menu: " + error.toStdString());
            macroMenuItems_.emplace();
        }
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ui::FillMenu(*menu, *macroMenuItems_, [this](const QString& name) { Notify({"menu", name.toStdString(), 0, 0}); });
    macroMenu_ = menu;
    ui::PopupMenuAt(*menu, QCursor::pos(), ui::menu_align::kLeft | ui::menu_align::kTop);
}

}  // namespace vandrel::app
