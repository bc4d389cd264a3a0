// The recoil panel through the whole program, offscreen, over the simulated
// mouse: the factory patterns copied at the first start, a bullet edited with
// the real widgets and saved into its gun's file as its fields lose the focus,
// the four patterns written to the mouse's recoil memory by
// "shootdate_save_btn", and an import of something that is not a pattern.
// Real files in a temporary folder, the mouse's real command worker.
// With VANDREL_TEST_SHOTS=folder it leaves a picture of the panel there.
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <json/json.h>

#include "app/main_window.h"
#include "device_io/device_tables.h"
#include "devices/mouse/mouse_device.h"
#include "macros/recoil_patterns.h"
#include "platform/folders.h"
#include "profiles/json_file_store.h"
#include "protocol/commands.h"
#include "sim/sim_backend.h"
#include "sim/sim_macro_image.h"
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
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string ReadAll(const std::string& path) { return profiles::CJsonFileStore().ReadText(path); }

}  // namespace

class RecoilEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { app_.Reset(); }

    // The first start gives the mouse's folder the four factory patterns and
    // shows gun 1, bullet 1 on the recoil tab.
    void firstStartShowsTheFactoryPatterns() {
        Start();
        for (int gun = 0; gun < macros::kGunCount; ++gun) {
            const std::string copy = ReadAll(GunPath(gun));
            QVERIFY2(!copy.empty(), macros::PatternFileName(gun).c_str());
            QCOMPARE(copy, ReadAll(platform::DefaultDataFolder() + macros::PatternFileName(gun)));
        }
        OpenRecoilTab();
        QCOMPARE(Control<QLabel>("bullet_select_index")->text(), QStringLiteral("1"));
        QVERIFY(Control<QAbstractButton>("shoot_gun_op_0")->isChecked());
        QVERIFY(Control<QAbstractButton>("bullet_op_0")->isChecked());
        QVERIFY(Control<QWidget>("shoot_gun_panel")->isVisible());
        // The factory's rifle pulls down 6 after the first shot.
        QCOMPARE(Control<QLineEdit>("bullet_y_eidt")->text(), QStringLiteral("6"));
        QCOMPARE(Control<QCheckBox>("bullet_y_check")->text(), Text("mouse_move_to_down_text"));
        app_.Shot("mouse-recoil");
    }

    // Bullet 3 of the second gun, 3 to the left and 7 down, then 30 ms:
    // stored as its six events once each field loses the focus; "300" typed
    // for a distance is shown and stored as 255.
    void editedBulletIsSavedIntoItsGun() {
        Start();
        OpenRecoilTab();
        Control<QAbstractButton>("shoot_gun_op_1")->click();
        QCOMPARE(Control<QStackedWidget>("shoot_image_display_switch")->currentIndex(), 1);
        Control<QAbstractButton>("bullet_op_2")->click();
        QCOMPARE(Control<QLabel>("bullet_select_index")->text(), QStringLiteral("3"));

        auto* left = Control<QCheckBox>("bullet_x_check");
        if (left->isChecked()) left->click();
        left->click();
        QCOMPARE(left->text(), Text("mouse_move_to_left_text"));
        auto* up = Control<QCheckBox>("bullet_y_check");
        if (up->isChecked()) up->click();
        QCOMPARE(up->text(), Text("mouse_move_to_down_text"));
        Edit("bullet_x_eidt", "3");
        Edit("bullet_y_eidt", "7");
        Edit("bullet_delay_eidt", "30");

        const Json::Value events = profiles::CJsonFileStore().ReadJson(GunPath(1))["Events"];
        QCOMPARE(events.size(), 180u);
        const char* expected[] = {
            R"({"Action": "down", "Button": 1, "Delay": 10, "Type": 1})",
            R"({"Action": "up", "Button": 1, "Delay": 0, "Type": 1})",
            R"({"Action": "down", "Button": 3, "Delay": 5, "Type": 4})",
            R"({"Action": "up", "Button": 7, "Delay": 30, "Type": 5})",
            R"({"Action": "down", "Button": 0, "Delay": 0, "Type": 4})",
            R"({"Action": "up", "Button": 0, "Delay": 0, "Type": 5})",
        };
        for (Json::ArrayIndex i = 0; i < 6; ++i)
            QVERIFY2(events[12 + i] == profiles::ParseJson(expected[i]), expected[i]);

        Edit("bullet_x_eidt", "300");
        QCOMPARE(Control<QLineEdit>("bullet_x_eidt")->text(), QStringLiteral("255"));
        QCOMPARE(profiles::CJsonFileStore().ReadJson(GunPath(1))["Events"][14]["Button"].asInt(), 255);
        // Another bullet and back: read from the file again.
        Control<QAbstractButton>("bullet_selected_next")->click();
        QCOMPARE(Control<QLabel>("bullet_select_index")->text(), QStringLiteral("4"));
        Control<QAbstractButton>("bullet_selected_prev")->click();
        QCOMPARE(Control<QLineEdit>("bullet_x_eidt")->text(), QStringLiteral("255"));
        QVERIFY(Control<QCheckBox>("bullet_x_check")->isChecked());
    }

    // "shootdate_save_btn": the four full patterns as one 2920-byte image in
    // the mouse's recoil memory, and the window says they are there.
    void saveButtonWritesTheFourPatterns() {
        Start();
        OpenRecoilTab();
        MessageBoxes boxes;
        app_.Firmware().ClearFrames();
        Control<QAbstractButton>("shootdate_save_btn")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Shown(), QStringList{Text("recoil_upload_done_text")}, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!Mouse()->UploadingRecoil() && Mouse()->CommandsIdle(), kWaitMs);
        QVERIFY(Control<QAbstractButton>("shootdate_save_btn")->isEnabled());

        const Bytes memory = app_.Firmware().ReadRegion(SimRegion::Recoil);
        QVERIFY(memory.size() >= 2920);
        const Bytes header(memory.begin(), memory.begin() + 24);
        const Bytes expected{0xAA, 0x55, 0x68, 0x0B, 0x04, 0x00, 0,    0,    0,    0,    0,    0,
                             0,    0,    0,    0,    0x18, 0x00, 0xEC, 0x02, 0xC0, 0x05, 0x94, 0x08};
        QCOMPARE(header, expected);
        const std::optional<sim::SimMacros> guns = sim::DecodeRecoilImage(memory);
        QVERIFY(guns.has_value());
        for (const std::vector<sim::SimMacroRecord>& gun : *guns) {
            QCOMPARE(gun.size(), std::size_t{180});
            QCOMPARE(gun[0], (sim::SimMacroRecord{10, 0x81, 1}));  // each bullet opens with a left click
        }
        // The command sequence around the write.
        QVERIFY(!app_.Firmware().FramesOf(cmd::kReadInfo).empty());
        QVERIFY(!app_.Firmware().FramesOf(cmd::kSequenceBegin).empty());
        QVERIFY(!app_.Firmware().FramesOf(cmd::kSequenceEnd).empty());
        QCOMPARE(app_.Firmware().FramesOf(cmd::kWriteRecoil).size(), std::size_t{(2920 + 55) / 56});
    }

    // A file that is not a pattern leaves the gun as it was, and the user is told.
    void importOfANonPatternKeepsTheGun() {
        Start();
        OpenRecoilTab();
        const std::string before = ReadAll(GunPath(0));
        const QString bad = app_.TempPath(QStringLiteral("notes.shoot"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("these are not recoil patterns");
        file.close();
        app_.Window().SetFileChooser([&](bool) { return bad; });

        MessageBoxes boxes;
        Control<QAbstractButton>("shootdate_import_btn")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Shown(), QStringList{Text("recoil_not_a_pattern_text")}, kWaitMs);
        QCOMPARE(ReadAll(GunPath(0)), before);
        QCOMPARE(Control<QLineEdit>("bullet_y_eidt")->text(), QStringLiteral("6"));

        // An exported gun comes back in through import.
        const QString exported = app_.TempPath(QStringLiteral("rifle.shoot"));
        app_.Window().SetFileChooser([&](bool) { return exported; });
        Control<QAbstractButton>("shootdate_export_btn")->click();
        QCOMPARE(ReadAll(exported.toStdString()), before);
        Control<QAbstractButton>("shoot_gun_op_3")->click();
        Control<QAbstractButton>("shootdate_import_btn")->click();
        QCOMPARE(ReadAll(GunPath(3)), before);
        QCOMPARE(boxes.Shown().size(), 1);
    }

private:
    void Start() {
        app_.Start(SimKind::Mouse, SimLink::Cable);
        QVERIFY(Mouse()->RecoilPanel() != nullptr);
    }

    void OpenRecoilTab() {
        Control<QAbstractButton>("magic_Op_tab")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Control<QWidget>("shoot_gun_panel")->isVisible(), kWaitMs);
    }

    // Typed into an edit, which then loses the focus.
    void Edit(const char* name, const char* text) {
        auto* edit = Control<QLineEdit>(name);
        edit->setText(QLatin1String(text));
        emit edit->editingFinished();
    }

    static std::string GunPath(int gun) { return macros::PatternPath(platform::UserDataFolder("mouse"), gun); }

    devices::CMorvaneMouseDevice* Mouse() const { return app_.Mouse(); }
    template <typename T>
    T* Control(const char* name) const {
        return app_.Control<T>("mouse", name);
    }

    testing::WindowFixture app_;
};

QTEST_MAIN(RecoilEndToEndTest)
#include "recoil_end_to_end_test.moc"
