// Macro recording and the macro editor through the whole program, offscreen,
// over the simulated keyboard: keys and clicks the window receives become
// rows of the selected macro (delays on a test clock), the stop button's
// click is not one of them, Tab and Space neither move the focus nor press
// a button, the file and the device image follow; then the editor's buttons
// and the event list's menu.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

#include "macros/macro_image.h"
#include "platform/millisecond_clock.h"
#include "sim/sim_macro_image.h"
#include "ui/menu_layout.h"
#include "window_fixture.h"

using namespace vandrel;
using macros::MacroEvent;
using sim::SimKind;
using sim::SimLink;
using testing::kWaitMs;

namespace {

constexpr quint32 kNative = 8;  // X11 and Wayland: the evdev code + 8
constexpr quint32 kLeftShift = 42 + kNative;
constexpr quint32 kA = 30 + kNative;
constexpr quint32 kB = 48 + kNative;
constexpr quint32 kTab = 15 + kNative;
constexpr quint32 kSpace = 57 + kNative;
constexpr std::uint8_t kMouse = 1;
constexpr std::uint8_t kModifier = 9;
constexpr std::uint8_t kKey = 10;
constexpr int kMacroFamily = 9;  // the key-assignment panel's function item

// Five key rows, usages 4..8 ("A".."E"), down, delays 10..14.
std::vector<MacroEvent> FiveRows() {
    std::vector<MacroEvent> events;
    for (std::uint8_t i = 0; i < 5; ++i)
        events.push_back({kKey, static_cast<std::uint8_t>(4 + i), true, static_cast<std::uint16_t>(10 + i)});
    return events;
}

}  // namespace

class MacroRecordingEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { app_.Reset(); }

    // Shift+A with A held (three repeats), a click, Tab and Space, stop.
    void recordsTheWindowsKeysAndClicks() {
        OpenMacro({});
        auto* focused = QApplication::focusWidget();
        Click("macro_btn_starredio");
        QVERIFY(Visible("macro_btn_stopredio"));
        QVERIFY(!Visible("macro_btn_starredio"));
        QVERIFY(!app_.Control<QWidget>("keyboard", "macro_action_list")->isEnabled());

        app_.SendKey(QEvent::KeyPress, kLeftShift);
        clock_.Advance(1000);
        app_.SendKey(QEvent::KeyPress, kA);
        for (int i = 0; i < 3; ++i) {  // a held key, as Qt delivers its repeats
            app_.SendKey(QEvent::KeyRelease, kA, true);
            app_.SendKey(QEvent::KeyPress, kA, true);
        }
        clock_.Advance(1000);
        app_.SendKey(QEvent::KeyRelease, kA);
        clock_.Advance(1000);
        app_.SendKey(QEvent::KeyRelease, kLeftShift);
        QCOMPARE(Table()->rowCount(), 4);

        clock_.Advance(500);
        QTest::mouseClick(app_.Control<QWidget>("keyboard", "macro_action_title"), Qt::LeftButton);
        app_.Press(kTab);
        app_.Press(kSpace);
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(Visible("macro_btn_stopredio"));  // Space pressed no button

        QTest::mouseClick(app_.Control<QWidget>("keyboard", "macro_btn_stopredio"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Visible("macro_btn_starredio"), kWaitMs);
        QVERIFY(!Visible("macro_btn_stopredio"));
        QVERIFY(app_.Control<QWidget>("keyboard", "macro_action_list")->isEnabled());

        const std::vector<MacroEvent> expected{
            {kModifier, 0x02, true, 1000}, {kKey, 0x04, true, 1000}, {kKey, 0x04, false, 1000},
            {kModifier, 0x02, false, 500}, {kMouse, 0x01, true, 0},  {kMouse, 0x01, false, 0},
            {kKey, 0x2B, true, 0},         {kKey, 0x2B, false, 0},   {kKey, 0x2C, true, 0},
            {kKey, 0x2C, false, 0},
        };
        QCOMPARE(Table()->rowCount(), static_cast<int>(expected.size()));
        QVERIFY(SavedEvents() == expected);
        app_.Shot("keyboard-macro-recorded");

        // The macro on a key: the device gets exactly these events.
        app_.Control<QAbstractButton>("keyboard", "key_Op_tab")->click();
        app_.Control<QAbstractButton>("keyboard", "key_43")->click();
        app_.Control<QComboBox>("keyboard", "keyset_function_combo")->setCurrentIndex(kMacroFamily);
        app_.Control<QComboBox>("keyboard", "keyset_macro_combo")->setCurrentIndex(0);
        app_.Control<QAbstractButton>("keyboard", "key_butt_prosave")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!app_.Firmware().FramesOf(protocol::cmd::kWriteMacros).empty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!app_.Keyboard()->Uploading() && app_.Keyboard()->CommandsIdle(), kWaitMs);
        const auto image = sim::DecodeMacroImage(app_.Firmware().ReadRegion(sim::SimRegion::Macros));
        QVERIFY(image.has_value());
        QVERIFY(*image == sim::SimMacros{testing::MacroRecords(expected)});
    }

    // The window loses the focus while A is down: A's release is recorded.
    void focusLostWhileAKeyIsDownReleasesIt() {
        OpenMacro({});
        Click("macro_btn_starredio");
        app_.SendKey(QEvent::KeyPress, kA);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&app_.Window(), &deactivate);
        QCOMPARE(Table()->rowCount(), 2);
        Click("macro_btn_stopredio");
        const std::vector<MacroEvent> expected{{kKey, 0x04, true, 0}, {kKey, 0x04, false, 0}};
        QVERIFY(SavedEvents() == expected);
    }

    // The editor's buttons, a delay still being typed, the movement edits.
    void editorButtonsChangeRowsAndFile() {
        OpenMacro(FiveRows());
        Table()->setCurrentCell(2, 0);
        Click("macro_btn_uptop");
        QCOMPARE(Usages(), (std::vector<int>{6, 4, 5, 7, 8}));
        QCOMPARE(Table()->currentRow(), 0);

        // Row 3's delay typed and not finished when "up" is clicked.
        Table()->setCurrentCell(3, 2);
        Table()->editItem(Table()->item(3, 2));
        auto* editor = Table()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(QStringLiteral("777"));
        Click("macro_btn_up");
        QCOMPARE(Usages(), (std::vector<int>{6, 4, 7, 5, 8}));
        QCOMPARE(SavedEvents()[2].delay, 777);

        app_.Control<QLineEdit>("keyboard", "mouse_x_left_edit")->setText(QStringLiteral("300"));
        Table()->setCurrentCell(4, 0);
        Click("macro_inset_moveleftkey_btn");
        const MacroEvent left = SavedEvents().back();
        QCOMPARE(left.type, 4);
        QCOMPARE(left.button, 255);
        QVERIFY(left.down);
        QCOMPARE(Table()->item(5, 1)->text(), QStringLiteral("255"));

        Click("macro_btn_deleteall");
        QCOMPARE(Table()->rowCount(), 0);
        Click("macro_btn_cancel");  // the file is read again
        QCOMPARE(Table()->rowCount(), 0);
        QVERIFY(SavedEvents().empty());
    }

    // The event list's menu: a click inserted after the selected row, and a
    // key recorded in place of a row's.
    void rowMenuInsertsAndReplaces() {
        OpenMacro(FiveRows());
        Table()->setCurrentCell(2, 0);
        TriggerMenuItem(2, "left_click");
        QCOMPARE(Usages(), (std::vector<int>{4, 5, 6, 1, 1, 7, 8}));
        QCOMPARE(Table()->currentRow(), 4);

        TriggerMenuItem(0, "macro_action_edit");
        QVERIFY(Visible("macro_btn_stopredio"));
        app_.Press(kB);
        Click("macro_btn_stopredio");
        const std::vector<MacroEvent> saved = SavedEvents();
        QCOMPARE(saved.size(), std::size_t{7});
        QCOMPARE(saved[0].button, 0x05);  // B's usage, the row's action and delay kept
        QVERIFY(saved[0].down);
        QCOMPARE(saved[0].delay, 10);
    }

private:
    // The keyboard with macro_1 holding `events`, its macro page shown and
    // macro_1 selected; the window records on the test clock.
    void OpenMacro(const std::vector<MacroEvent>& events) {
        app_.WriteMacros("keyboard", {{"macro_1", events}});
        app_.Start(SimKind::Keyboard, SimLink::Cable);
        app_.Window().SetMillisecondClock(clock_);
        QApplication::setActiveWindow(&app_.Window());
        app_.Control<QAbstractButton>("keyboard", "macro_Op_tab")->click();
        auto* list = app_.Control<QListWidget>("keyboard", "macro_name_list");
        list->setCurrentRow(0);
        QTRY_COMPARE_WITH_TIMEOUT(Table()->rowCount(), static_cast<int>(events.size()), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(app_.Control<QWidget>("keyboard", "macro_btn_starredio")->isEnabled(), kWaitMs);
    }

    // The row's menu, as a right click on the row asks for it, and one of its items.
    void TriggerMenuItem(int row, const char* item) {
        Table()->setCurrentCell(row, 0);
        const QRect cell = Table()->visualItemRect(Table()->item(row, 0));
        emit Table()->customContextMenuRequested(cell.center());
        QMenu* menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr, kWaitMs);
        QAction* action = ui::FindMenuAction(*menu, QLatin1String(item));
        QVERIFY(action != nullptr);
        action->trigger();
        menu->close();
    }

    void Click(const char* button) const { app_.Control<QAbstractButton>("keyboard", button)->click(); }
    bool Visible(const char* control) const { return app_.Control<QWidget>("keyboard", control)->isVisible(); }
    QTableWidget* Table() const { return app_.Control<QTableWidget>("keyboard", "macro_action_list"); }

    std::vector<MacroEvent> SavedEvents() const {
        return macros::ReadMacroFile(platform::UserDataFolder("keyboard") + "m0.mac").events;
    }
    // The saved events' buttons in order.
    std::vector<int> Usages() const {
        std::vector<int> usages;
        for (const MacroEvent& e : SavedEvents()) usages.push_back(e.button);
        return usages;
    }

    testing::WindowFixture app_;
    platform::ManualMillisecondClock clock_;
};

QTEST_MAIN(MacroRecordingEndToEndTest)
#include "macro_recording_end_to_end_test.moc"
