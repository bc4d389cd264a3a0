// The whole program over simulated devices, for end-to-end tests of a
// page's panels: the window started offscreen with one simulated device,
// its page's controls found by name, macros written as the program writes
// them, message boxes answered, and pictures of the window on request.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <json/json.h>

#include "app/main_window.h"
#include "device_io/device_tables.h"
#include "devices/headset/headset_device.h"
#include "devices/keyboard/keyboard_device.h"
#include "devices/mouse/mouse_device.h"
#include "macros/macro_file.h"
#include "macros/macro_image.h"
#include "platform/folders.h"
#include "profiles/json_file_store.h"
#include "program_files.h"
#include "sim/sim_backend.h"
#include "sim/sim_macro_image.h"
#include "ui/find_control.h"
#include "ui/text_resources.h"

namespace vandrel::testing {

inline constexpr int kWaitMs = 5000;

inline QString Text(const char* id) { return ui::TextResources::Instance().Text(QLatin1String(id)); }

// The records the device keeps of these events, as the simulator decodes them.
inline std::vector<sim::SimMacroRecord> MacroRecords(const std::vector<macros::MacroEvent>& events) {
    std::vector<sim::SimMacroRecord> records;
    for (const macros::MacroEvent& e : events) {
        const macros::EventRecord r = macros::EventToBytes(e);
        records.push_back({static_cast<std::uint16_t>(r[0] | r[1] << 8), r[2], r[3]});
    }
    return records;
}

// Closes every message box the window opens and keeps their texts.
class MessageBoxes {
public:
    MessageBoxes() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr) return;
            shown_.push_back(qobject_cast<QLabel*>(ui::FindControl(box, QStringLiteral("MessageText")))->text());
            qobject_cast<QAbstractButton*>(ui::FindControl(box, QStringLiteral("confirm_btn")))->click();
        });
        poll_.start(20);
    }
    const QStringList& Shown() const { return shown_; }

private:
    QTimer poll_;
    QStringList shown_;
};

class WindowFixture {
public:
    WindowFixture() { UseProgramFiles(temp_); }

    // Ends the window and the devices and empties the user folders.
    void Reset() {
        window_.reset();
        backend_.reset();
        QVERIFY(QDir(temp_.filePath(QStringLiteral("data"))).removeRecursively());
        QVERIFY(QDir(temp_.filePath(QStringLiteral("config"))).removeRecursively());
    }

    // The window with one simulated device and, for the mouse and the
    // keyboard, its key map read and its page built.
    void Start(sim::SimKind kind, sim::SimLink link) {
        backend_ = std::make_unique<sim::SimBackend>();
        firmware_ = &backend_->Plug(kind, link);
        window_ =
            std::make_unique<app::CMainWnd>(*backend_, nullptr, nullptr, app::CMainWnd::Settings{.useTray = false});
        window_->Prepare();
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->FirstScanDone(), kWaitMs);
        if (kind == sim::SimKind::Headset) {
            QTRY_VERIFY_WITH_TIMEOUT(Headset() != nullptr, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(window_->Pages().Widgets(Row("HD"))->page != nullptr, kWaitMs);
        } else if (kind == sim::SimKind::Mouse) {
            QTRY_VERIFY_WITH_TIMEOUT(Mouse() != nullptr && Mouse()->KeyMapRead(), kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(window_->Pages().Widgets(Row("mouse"))->page != nullptr, kWaitMs);
        } else if (kind == sim::SimKind::Keyboard) {
            QTRY_VERIFY_WITH_TIMEOUT(Keyboard() != nullptr && Keyboard()->KeyMapRead(), kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(window_->Pages().Widgets(Row("keyboard"))->page != nullptr, kWaitMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(window_->CurrentDevice() != nullptr, kWaitMs);
    }

    // "macro.config" and one event file per macro in the kind's user folder.
    void WriteMacros(const char* kind,
                     const std::vector<std::pair<std::string, std::vector<macros::MacroEvent>>>& list) const {
        const std::string folder = platform::UserDataFolder(kind);
        QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
        Json::Value config;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string id = "m" + std::to_string(i);
            config["MacroInfo"][Json::ArrayIndex(i)]["MacroName"] = list[i].first;
            config["MacroInfo"][Json::ArrayIndex(i)]["Guid"] = id;
            QCOMPARE(macros::WriteMacroFile(folder + id + ".mac", {list[i].first, id, list[i].second}),
                     profiles::WriteStatus::Ok);
        }
        QCOMPARE(profiles::CJsonFileStore().WriteJson(folder + "macro.config", config), profiles::WriteStatus::Ok);
    }

    // A key as the window system delivers it: to the window, with its native
    // code (X11 and Wayland: the evdev code + 8).
    void SendKey(QEvent::Type type, quint32 nativeScanCode, bool autoRepeat = false) const {
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, nativeScanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(window_->windowHandle(), &event);
    }
    void Press(quint32 nativeScanCode) const {
        SendKey(QEvent::KeyPress, nativeScanCode);
        SendKey(QEvent::KeyRelease, nativeScanCode);
    }

    // With VANDREL_TEST_SHOTS=folder, a picture of the window there.
    void Shot(const char* name) const {
        if (const QByteArray folder = qgetenv("VANDREL_TEST_SHOTS"); !folder.isEmpty())
            QVERIFY(window_->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) +
                                         QStringLiteral(".png")));
    }

    static device_io::KindRow Row(const char* kind) { return *device_io::FindDeviceKindByName(kind); }
    devices::CMorvaneMouseDevice* Mouse() const {
        return window_ ? dynamic_cast<devices::CMorvaneMouseDevice*>(window_->Manager().Device(Row("mouse"))) : nullptr;
    }
    devices::CMorvaneDA6533Device* Headset() const {
        return window_ ? dynamic_cast<devices::CMorvaneDA6533Device*>(window_->Manager().Device(Row("HD"))) : nullptr;
    }
    devices::CMorvaneKeyboardDevice* Keyboard() const {
        return window_ ? dynamic_cast<devices::CMorvaneKeyboardDevice*>(window_->Manager().Device(Row("keyboard")))
                       : nullptr;
    }
    template <typename T>
    T* Control(const char* kind, const QString& name) const {
        auto* control = qobject_cast<T*>(ui::FindControl(window_->Pages().Widgets(Row(kind))->page.data(), name));
        if (control == nullptr) qFatal("the %s page has no %s", kind, qPrintable(name));
        return control;
    }
    template <typename T>
    T* Control(const char* kind, const char* name) const {
        return Control<T>(kind, QLatin1String(name));
    }

    app::CMainWnd& Window() const { return *window_; }
    sim::SimFirmware& Firmware() const { return *firmware_; }
    QString TempPath(const QString& name) const { return temp_.filePath(name); }

private:
    QTemporaryDir temp_;
    std::unique_ptr<sim::SimBackend> backend_;
    sim::SimFirmware* firmware_ = nullptr;
    std::unique_ptr<app::CMainWnd> window_;
};

}  // namespace vandrel::testing
