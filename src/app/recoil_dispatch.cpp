// The main window's recoil operations: the mouse page's recoil panel (gun and
// bullet chosen, directions, the three values saved as an edit loses the
// focus, reset, import and export of a gun's pattern file) and the upload of
// the four patterns, with what the window says of each.
//
// Every handler acts on the current device's recoil capability and its
// panel; the mouse keeps the pattern files and runs the upload.
#include <string_view>

#include "app/bind_on_device.h"
#include "app/main_window.h"
#include "app/msg_wnd.h"
#include "devices/capabilities.h"
#include "macros/shoot_control.h"
#include "ui/text_format.h"
#include "ui/text_resources.h"

namespace vandrel::app {
namespace {

namespace sc = macros::shoot_controls;

// What the user is told of a copy: nothing once copied, `refused` when the
// source was no pattern file (the target is as it was).
QString CopyMessage(macros::PatternCopy copied, const QString& refused) {
    if (copied == macros::PatternCopy::Copied) return {};
    if (copied == macros::PatternCopy::WriteFailed) return QStringLiteral("recoil_write_failed_text");
    return refused;
}

}  // namespace

void CMainWnd::BindRecoilOperations() {
    BindOnDevice<devices::IRecoil>(Operation::Recoil,
                                   [this](devices::IRecoil& recoil, platform::IPageView&, const Route& route,
                                          const platform::NotifyEvent& event) { RecoilEvent(recoil, route, event); });
}

void CMainWnd::RecoilEvent(devices::IRecoil& recoil, const Route& route, const platform::NotifyEvent& event) {
    macros::CShootControlUI* panel = recoil.RecoilPanel();
    if (panel == nullptr) return;
    // The row's own spelling: the window matches names ignoring case.
    const std::string_view control = route.row->name;
    if (route.index >= 0) {
        // An option raises its change when it is switched off too.
        if (event.wParam == 0) return;
        if (control == sc::kGunOption) {
            panel->SelectGun(route.index);
            panel->ShowBullet();
        } else if (control == sc::kBulletOption) {
            panel->SelectBullet(route.index);
        }
    } else if (control == sc::kXCheck) {
        panel->ShowDirectionX();
    } else if (control == sc::kYCheck) {
        panel->ShowDirectionY();
    } else if (control == sc::kXEdit || control == sc::kYEdit || control == sc::kDelayEdit) {
        if (panel->SaveBullet() != profiles::WriteStatus::Ok) MessageBox(QStringLiteral("recoil_write_failed_text"));
    } else if (control == sc::kPreviousBullet) {
        panel->PreviousBullet();
    } else if (control == sc::kNextBullet) {
        panel->NextBullet();
    } else if (control == sc::kSendButton) {
        SendRecoilPatterns(recoil);
    } else if (control == sc::kResetButton) {
        const QString message = CopyMessage(panel->ResetGun(panel->Gun()), QStringLiteral("recoil_reset_failed_text"));
        if (!message.isEmpty()) MessageBox(message);
    } else if (control == sc::kImportButton) {
        const QString path = ChooseFile(false, FileKind::Recoil);
        if (path.isEmpty()) return;
        const QString message =
            CopyMessage(panel->ImportGun(path.toStdString()), QStringLiteral("recoil_not_a_pattern_text"));
        if (!message.isEmpty()) MessageBox(message);
    } else if (control == sc::kExportButton) {
        const QString path = ChooseFile(true, FileKind::Recoil);
        if (path.isEmpty()) return;
        const QString message =
            CopyMessage(panel->ExportGun(path.toStdString()), QStringLiteral("recoil_export_failed_text"));
        if (!message.isEmpty()) MessageBox(message);
    }
}

// The send button waits for the upload's end (OnRecoilUploaded).
void CMainWnd::SendRecoilPatterns(devices::IRecoil& recoil) {
    const std::optional<device_io::KindRow> kind = CurrentKind();
    if (!kind || recoil.UploadingRecoil()) return;
    if (platform::IPageView* page = pages_->Widgets(*kind)->pageView.get()) page->SetEnabled(sc::kSendButton, false);
    recoil.UploadRecoilPatterns();
}

void CMainWnd::OnRecoilUploaded(device_io::KindRow kind, int result) {
    if (platform::IPageView* page = pages_->Widgets(kind)->pageView.get()) page->SetEnabled(sc::kSendButton, true);
    if (result == macros::kMacrosSent) {
        MessageBox(QStringLiteral("recoil_upload_done_text"));
    } else if (result < 0) {
        MessageBox(QStringLiteral("recoil_upload_failed_text"));
    } else {
        const std::string text =
            ui::FormatText(ui::TextResources::Instance().Text(QStringLiteral("recoil_too_large_text")).toStdString(),
                           {std::to_string(result)});
        ShowMessage(this, QString(), QString::fromStdString(text), dpi_, false, MessageButtons::Ok);
    }
}

}  // namespace vandrel::app
