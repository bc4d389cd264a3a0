// Keys and macros through the whole program, offscreen, over the simulated
// mouse and keyboard: a key chosen on the picture, its function set in the
// key-assignment panel with real widgets (a key captured from a key event
// with its native scan code), "key_butt_prosave" sending macros and key map
// in that order, and what the window says when the device cannot take them.
// Real files in a temporary folder, the devices' real command workers.
// With VANDREL_TEST_SHOTS=folder it leaves pictures of the panels there.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <json/json.h>

#include "app/main_window.h"
#include "device_io/device_tables.h"
#include "devices/keyboard/keyboard_device.h"
#include "devices/mouse/mouse_device.h"
#include "devices/mouse/mouse_record.h"
#include "macros/macro_file.h"
#include "macros/macro_image.h"
#include "platform/folders.h"
#include "profiles/json_file_store.h"
#include "protocol/commands.h"
#include "protocol/report_frame.h"
#include "sim/sim_backend.h"
#include "sim/sim_macro_image.h"
#include "ui/controls/device_key_button.h"
#include "ui/find_control.h"
#include "ui/text_resources.h"
#include "window_fixture.h"

using namespace vandrel;
using sim::SimKind;
using sim::SimLink;
using sim::SimRegion;
using testing::kWaitMs;
using testing::MessageBoxes;
using testing::Text;
namespace cmd = protocol::cmd;
namespace frame = protocol::frame;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Items of the key-assignment panel's function combo (its family numbers).
constexpr int kDefaultFamily = 0;
constexpr int kKeyboardFamily = 6;
constexpr int kMacroFamily = 9;
constexpr int kRepeatMode = 4;
constexpr int kMouseKey = 3;
constexpr int kKeyboardKey = 43;
// X11 and Wayland key codes: the evdev code + 8.
constexpr quint32 kNativeA = 30 + 8;
constexpr quint32 kNativeTab = 15 + 8;
constexpr std::uint8_t kKeyEvent = 10;  // a macro event of a keyboard key

// `count` key events of usage 4 ("A"), down and up by turns, 20 ms apart.
std::vector<macros::MacroEvent> Events(int count) {
    std::vector<macros::MacroEvent> events;
    for (int i = 0; i < count; ++i) events.push_back({kKeyEvent, 4, i % 2 == 0, static_cast<std::uint16_t>(20 + i)});
    return events;
}

// The commands the device received, the lighting left out, each transfer
// (frames of one command at consecutive offsets) once.
std::vector<std::uint8_t> Commands(const sim::SimFirmware& firmware) {
    std::vector<std::uint8_t> commands;
    int next = -1;
    for (const sim::SimFrameRecord& record : firmware.Frames()) {
        const protocol::Frame& f = record.frame;
        const std::uint8_t command = f[frame::kCommand];
        if (command == cmd::kLightStream || command == cmd::kWritePage || command == cmd::kWriteAt ||
            command == cmd::kHostLighting || command == cmd::kReadSmall)
            continue;
        const int offset = f[frame::kOffsetLow] | f[frame::kOffsetHigh] << 8;
        if (!commands.empty() && commands.back() == command && offset == next && f[frame::kLength] > 0) {
            next += f[frame::kLength];
            continue;
        }
        commands.push_back(command);
        next = offset + f[frame::kLength];
    }
    return commands;
}

}  // namespace

class KeysEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { app_.Reset(); }

    // A mouse key set to repeat macro_1 five times: in the profile's key list
    // at once, on the mouse after "key_butt_prosave", macros first.
    void mouseKeyRunsAMacroOnceWritten() {
        const std::vector<macros::MacroEvent> macro1 = Events(4);
        app_.WriteMacros("mouse", {{"macro_1", macro1}, {"macro_2", Events(2)}});
        app_.Start(SimKind::Mouse, SimLink::Cable);
        ChooseKey("mouse", QStringLiteral("mouse_key_%1").arg(kMouseKey));

        app_.Control<QComboBox>("mouse", "keyset_function_combo")->setCurrentIndex(kMacroFamily);
        app_.Control<QComboBox>("mouse", "keyset_macro_combo")->setCurrentIndex(0);
        app_.Control<QComboBox>("mouse", "keyset_macro_over_combo")->setCurrentIndex(kRepeatMode);
        auto* repeat = app_.Control<QLineEdit>("mouse", "keyset_macro_cycle_edit");
        repeat->setText(QStringLiteral("5"));
        emit repeat->editingFinished();
        QCOMPARE(app_.Mouse()->KeyList()[kMouseKey].assignment, (profiles::KeyCode{0x71, 0, 5}));
        QVERIFY(app_.Control<QAbstractButton>("mouse", "key_butt_prosave")->isEnabled());
        app_.Shot("mouse-key-macro");

        app_.Firmware().ClearFrames();
        app_.Control<QAbstractButton>("mouse", "key_butt_prosave")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!app_.Mouse()->Uploading() && app_.Mouse()->CommandsIdle(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(KeyListEntry("mouse", kMouseKey), 0x710005, kWaitMs);
        // Each upload opens with the information read: the macros', then the key map's.
        const Bytes sent{cmd::kReadInfo, cmd::kSequenceBegin, cmd::kWriteMacros, cmd::kSequenceEnd,
                         cmd::kReadInfo, cmd::kSequenceBegin, cmd::kWriteKeyMap, cmd::kSequenceEnd};
        QCOMPARE(Commands(app_.Firmware()), sent);
        const std::optional<sim::SimMacros> image =
            sim::DecodeMacroImage(app_.Firmware().ReadRegion(SimRegion::Macros));
        QVERIFY(image.has_value());
        QVERIFY(*image == sim::SimMacros{testing::MacroRecords(macro1)});
        QCOMPARE(KeyMapSlot(app_.Mouse()->PositionSlot(kMouseKey)), (Bytes{0x71, 0x00, 0x05}));
        QVERIFY(!app_.Control<QAbstractButton>("mouse", "key_butt_prosave")->isEnabled());
        // The key's label names its macro.
        QVERIFY(app_.Control<QWidget>("mouse", QStringLiteral("mouse_key_%1").arg(kMouseKey))
                    ->toolTip()
                    .contains(QStringLiteral("macro_1")));
    }

    // On the keyboard: Ctrl checked, the key edit focused, "A" pressed: the
    // key becomes Ctrl+A; Tab is captured too and the focus stays.
    void keyboardKeyTakesACapturedCombination() {
        app_.Start(SimKind::Keyboard, SimLink::Cable);
        ChooseKey("keyboard", QStringLiteral("key_%1").arg(kKeyboardKey));
        app_.Control<QComboBox>("keyboard", "keyset_function_combo")->setCurrentIndex(kKeyboardFamily);
        app_.Control<QAbstractButton>("keyboard", "key_ComBox_check_1")->click();
        auto* edit = app_.Control<QLineEdit>("keyboard", "keyset_keyboard_text_edit");
        QApplication::setActiveWindow(&app_.Window());
        edit->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(edit), kWaitMs);

        app_.Press(kNativeA);
        QCOMPARE(app_.Keyboard()->KeyList()[kKeyboardKey].assignment, (profiles::KeyCode{0x20, 0x01, 0x04}));
        const QString label = app_.Control<QWidget>("keyboard", QStringLiteral("key_%1").arg(kKeyboardKey))->toolTip();
        QVERIFY2(label.contains(Text("keyboard_key_LCtrl")) && label.contains(Text("keyboard_key_A")),
                 qPrintable(label));
        QCOMPARE(edit->text(), Text("keyboard_key_A"));

        app_.Shot("keyboard-key-captured");
        app_.Press(kNativeTab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QCOMPARE(app_.Keyboard()->KeyList()[kKeyboardKey].assignment, (profiles::KeyCode{0x20, 0x01, 0x2B}));
        app_.Press(kNativeA);

        app_.Control<QAbstractButton>("keyboard", "key_butt_prosave")->click();
        QTRY_COMPARE_WITH_TIMEOUT(KeyListEntry("keyboard", kKeyboardKey), 0x200104, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!app_.Keyboard()->Uploading() && app_.Keyboard()->CommandsIdle(), kWaitMs);
        const devices::keyboard::PositionMaps maps = app_.Keyboard()->Maps();
        QCOMPARE(KeyMapSlot(maps.keySlot[kKeyboardKey]), (Bytes{0x20, 0x01, 0x04}));
    }

    // The only key that clicks the left button is not offered for
    // assignment: the mouse would be left without one.
    void onlyLeftButtonStaysTheLeftButton() {
        app_.Start(SimKind::Mouse, SimLink::Cable);
        MessageBoxes boxes;
        app_.Control<QAbstractButton>("mouse", "key_Op_tab")->click();
        app_.Control<QAbstractButton>("mouse", "mouse_key_0")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Shown(), QStringList{Text("message_text_6")}, kWaitMs);
        QCOMPARE(app_.Mouse()->SelectedKey(), -1);
        QVERIFY(!app_.Control<QWidget>("mouse", "keyset_layout")->isVisible());
        // Any other button is.
        app_.Control<QAbstractButton>("mouse", "mouse_key_1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(app_.Control<QWidget>("mouse", "keyset_layout")->isVisible(), kWaitMs);
        QCOMPARE(app_.Mouse()->SelectedKey(), 1);
        QCOMPARE(boxes.Shown().size(), 1);
    }

    // The receiver loses the mouse for the upload's link query: the window
    // says the macros did not go out, and no key map is written.
    void unreachableMouseGetsNoKeyMap() {
        app_.WriteMacros("mouse", {{"macro_1", Events(2)}});
        app_.Start(SimKind::Mouse, SimLink::Receiver);
        ChooseKey("mouse", QStringLiteral("mouse_key_%1").arg(kMouseKey));
        app_.Control<QComboBox>("mouse", "keyset_function_combo")->setCurrentIndex(kMacroFamily);
        app_.Control<QComboBox>("mouse", "keyset_macro_combo")->setCurrentIndex(0);

        MessageBoxes boxes;
        app_.Firmware().ClearFrames();
        app_.Firmware().QueueCommandFault(cmd::kLinkQuery, sim::SimFault::ReceiverNoDevice);
        app_.Control<QAbstractButton>("mouse", "key_butt_prosave")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Shown(), QStringList{Text("message_text_7")}, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!app_.Mouse()->Uploading() && app_.Mouse()->CommandsIdle(), kWaitMs);
        QVERIFY(app_.Firmware().FramesOf(cmd::kWriteKeyMap).empty());
        // The assignment stays in the profile the program runs.
        QCOMPARE(app_.Mouse()->KeyList()[kMouseKey].assignment, (profiles::KeyCode{0x70, 0, 0}));
        QVERIFY(app_.Control<QWidget>("mouse", "device_reset_btn")->isEnabled());
    }

    // Macros larger than the mouse's memory: the message says how many
    // actions too many, nothing is written and the key is back to its default.
    void macrosTooLargeLeaveTheKeyOnItsDefault() {
        // Two units (256 bytes) of macro memory for 16 + 12 + 4 x 68 = 300 bytes.
        app_.WriteMacros("mouse", {{"macro_1", Events(34)}, {"macro_2", Events(34)}});
        app_.Start(SimKind::Mouse, SimLink::Cable);
        QVERIFY(app_.Firmware().WriteRegion(SimRegion::Info, 18, Bytes{2}));
        // Another key already runs macro_2.
        ChooseKey("mouse", QStringLiteral("mouse_key_%1").arg(4));
        app_.Control<QComboBox>("mouse", "keyset_function_combo")->setCurrentIndex(kMacroFamily);
        app_.Control<QComboBox>("mouse", "keyset_macro_combo")->setCurrentIndex(1);
        ChooseKey("mouse", QStringLiteral("mouse_key_%1").arg(kMouseKey));
        app_.Control<QComboBox>("mouse", "keyset_function_combo")->setCurrentIndex(kMacroFamily);
        app_.Control<QComboBox>("mouse", "keyset_macro_combo")->setCurrentIndex(0);

        MessageBoxes boxes;
        app_.Firmware().ClearFrames();
        app_.Control<QAbstractButton>("mouse", "key_butt_prosave")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Shown().size(), 1, kWaitMs);
        QCOMPARE(boxes.Shown().front(), Text("message_text_16").replace(QStringLiteral("%d"), QStringLiteral("12")));
        QTRY_VERIFY_WITH_TIMEOUT(!app_.Mouse()->Uploading() && app_.Mouse()->CommandsIdle(), kWaitMs);
        QVERIFY(app_.Firmware().FramesOf(cmd::kWriteMacros).empty());
        QVERIFY(app_.Firmware().FramesOf(cmd::kWriteKeyMap).empty());
        QCOMPARE(app_.Mouse()->KeyList()[kMouseKey].assignment, devices::mouse::kFactoryKeyCodes[kMouseKey]);
        QCOMPARE(app_.Control<QComboBox>("mouse", "keyset_function_combo")->currentIndex(), kDefaultFamily);
        QVERIFY(
            app_.Control<ui::CDeviceKeyButtonUI>("mouse", QStringLiteral("mouse_key_%1").arg(kMouseKey))->KeySetOn());
    }

    // The macro list through its buttons: names reach the key panel's
    // choices; a name taken is refused; a file exported comes back as a new
    // macro with its events.
    void macroListFollowsItsButtons() {
        app_.WriteMacros("mouse", {{"macro_1", Events(2)}});
        app_.Start(SimKind::Mouse, SimLink::Cable);
        app_.Control<QAbstractButton>("mouse", "macro_Op_tab")->click();
        auto* list = app_.Control<QListWidget>("mouse", "macro_name_list");
        QCOMPARE(list->count(), 1);
        app_.Control<QAbstractButton>("mouse", "macro_btn_name_add")->click();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("macro_2"));
        QCOMPARE(app_.Control<QComboBox>("mouse", "keyset_macro_combo")->count(), 2);

        MessageBoxes boxes;
        app_.Control<QLineEdit>("mouse", "macro_edit_macroname")->setText(QStringLiteral("MACRO_1"));
        app_.Control<QAbstractButton>("mouse", "macro_btn_name_edit")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Shown(), QStringList{Text("message_text_5")}, kWaitMs);

        list->setCurrentRow(0);
        const QString exported = app_.TempPath(QStringLiteral("exported.mac"));
        app_.Window().SetFileChooser([&](bool) { return exported; });
        app_.Control<QAbstractButton>("mouse", "macro_btn_export")->click();
        QVERIFY(QFile::exists(exported));
        app_.Control<QAbstractButton>("mouse", "macro_btn_import")->click();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), QStringLiteral("macro_3"));
        QCOMPARE(app_.Control<QComboBox>("mouse", "keyset_macro_combo")->itemText(2), QStringLiteral("macro_3"));
        QCOMPARE(list->currentRow(), 2);
        app_.Shot("mouse-macro-list");
        // Shown with the events it was exported with.
        QCOMPARE(app_.Control<QTableWidget>("mouse", "macro_action_list")->rowCount(), 2);
    }

private:
    // The keys page, then the key on the picture.
    void ChooseKey(const char* kind, const QString& button) {
        app_.Control<QAbstractButton>(kind, "key_Op_tab")->click();
        app_.Control<QAbstractButton>(kind, button)->click();
        QTRY_VERIFY_WITH_TIMEOUT(app_.Control<QWidget>(kind, "keyset_layout")->isVisible(), kWaitMs);
    }

    Bytes KeyMapSlot(std::size_t slot) const {
        const Bytes map = app_.Firmware().ReadRegion(SimRegion::KeyMap);
        if (slot * 3 + 3 > map.size()) return {};
        return {map.begin() + static_cast<std::ptrdiff_t>(slot * 3),
                map.begin() + static_cast<std::ptrdiff_t>(slot * 3 + 3)};
    }

    // The stored "Assignment" of a key in the profile file.
    int KeyListEntry(const char* kind, int key) const {
        const Json::Value document =
            profiles::CJsonFileStore().ReadJson(app_.Window().Manager().Device(app_.Row(kind))->GetProfilePath());
        return document["Device"][0]["KeyList"][Json::ArrayIndex(key)]["Assignment"].asInt();
    }

    testing::WindowFixture app_;
};

QTEST_MAIN(KeysEndToEndTest)
#include "keys_end_to_end_test.moc"
