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
using platform::HookMode;

constexpr auto kMacroMenuFile = "XML/Menus/macro_action_menu.xml";
constexpr std::uint32_t kMoveMessage = 0x200;

// The capture unit's mode of each placement of recorded rows.
struct Placing {
    Placement placement;
    HookMode hook;
};
constexpr std::array kPlacings{
    Placing{Placement::Append, HookMode::RecordAppend},
    Placing{Placement::Before, HookMode::RecordBefore},
    Placing{Placement::After, HookMode::RecordAfter},
    Placing{Placement::Replace, HookMode::RecordReplace},
};

// The row operations of the editor's buttons.
struct RowStep {
    std::string_view button;
    bool (CMacroControlUI::*step)();
};
constexpr std::array kRowSteps{
    RowStep{mc::kUpButton, &CMacroControlUI::MoveActionUp},
    RowStep{mc::kDownButton, &CMacroControlUI::MoveActionDown},
    RowStep{mc::kTopButton, &CMacroControlUI::MoveActionToTop},
    RowStep{mc::kBottomButton, &CMacroControlUI::MoveActionToBottom},
    RowStep{mc::kDeleteRowButton, &CMacroControlUI::DeleteAction},
    RowStep{mc::kDeleteAllButton, &CMacroControlUI::DeleteAllActions},
};

// The movement buttons and the direction each inserts (names with case).
struct MoveButton {
    std::string_view button;
    int direction;  // 0 left, 1 right, 2 up, 3 down
};
constexpr std::array kMoveButtons{
    MoveButton{mc::kMoveLeftButton, 0},
    MoveButton{mc::kMoveRightButton, 1},
    MoveButton{mc::kMoveUpButton, 2},
    MoveButton{mc::kMoveDownButton, 3},
};

HookMode HookModeOf(Placement placement) { return std::ranges::find(kPlacings, placement, &Placing::placement)->hook; }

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
    // A delay typed into a row, and the save button: the rows as they are.
    if (event.type == "killfocus" || control == mc::kSaveButton) {
        macros.SaveSelectedMacro();
    } else if (const auto start = macros::RecordingStartFor(control, page.Selected(mc::kConstantTimeCheck))) {
        StartRecording(*start);
    } else if (control == mc::kStopButton) {
        StopRecording();
    } else if (control == mc::kCancelButton) {
        macros.ShowSelectedMacro();
    } else if (const auto step = std::ranges::find(kRowSteps, std::string_view(control), &RowStep::button);
               step != kRowSteps.end()) {
        static_cast<void>((macros.*(step->step))());
        macros.SaveSelectedMacro();
    } else if (const auto move = std::ranges::find(kMoveButtons, std::string_view(control), &MoveButton::button);
               move != kMoveButtons.end()) {
        static_cast<void>(macros.InsertMouseEvent(kMoveMessage, move->direction));
        macros.SaveSelectedMacro();
    }
}

// --- Recording ------------------------------------------------------------------

void CMainWnd::StartRecording(const macros::RecordingStart& start) {
    const std::optional<device_io::KindRow> kind = CurrentKind();
    CMacroControlUI* macros = MacroPanelOf(kind);
    if (recordingKind_ || macros == nullptr || macros->SelectedMacro() < 0) return;
    const KindWidgets* widgets = pages_->Widgets(*kind);
    QWidget* stop =
        widgets != nullptr && widgets->page != nullptr
            ? ui::FindControl(widgets->page, QString::fromUtf8(mc::kStopButton.data(), mc::kStopButton.size()))
            : nullptr;
    keyCapture_->Disarm();  // the recording takes every key, and replaces the capture mode
    macros->BeginRecording(start.mode, start.placement, *clock_);
    hook_.InstallHooks(0, HookModeOf(start.placement),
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
    if (event.control == mc::kActionRow) {
        OpenMacroActionMenu();
        return true;
    }
    const std::optional<device_io::KindRow> kind = CurrentKind();
    CMacroControlUI* macros = MacroPanelOf(kind);
    if (macros == nullptr || recordingKind_) return false;
    const KindWidgets* widgets = kind ? pages_->Widgets(*kind) : nullptr;
    const bool constant =
        widgets != nullptr && widgets->pageView && widgets->pageView->Selected(mc::kConstantTimeCheck);
    if (const auto start = macros::RecordingStartFor(event.control, constant)) {
        StartRecording(*start);
        return true;
    }
    // A click item inserts two rows and saves once.
    if (!macros->InsertMenuEvent(event.control)) return false;
    macros->SaveSelectedMacro();
    return true;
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
