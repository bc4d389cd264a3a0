// The whole program with a simulated mouse pad, offscreen: its tab and page,
// what it is sent when it connects and when its lighting changes, and the
// read of its light record that the pad asks for.
#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include "devices/mousepad/mousepad_device.h"
#include "ui/controls/device_option.h"
#include "window_fixture.h"

using namespace vandrel;
using sim::SimKind;
using sim::SimLink;

namespace {

constexpr int kWaitMs = testing::kWaitMs;
constexpr std::uint8_t kSequenceBegin = 0x01;
constexpr std::uint8_t kSequenceEnd = 0x02;
constexpr std::uint8_t kReadInfo = 0x03;
constexpr std::uint8_t kReadAt = 0x05;
constexpr std::uint8_t kWriteAt = 0x06;
constexpr std::uint8_t kLightStream = 0x12;

struct Request {
    std::uint8_t command;
    int length;
    int offset;
    bool operator==(const Request&) const = default;
};

// The reads and writes of the pad's memory, the lighting stream left out.
std::vector<Request> MemoryRequests(const sim::SimFirmware& firmware) {
    std::vector<Request> requests;
    for (const auto& record : firmware.Frames()) {
        const protocol::Frame& f = record.frame;
        const std::uint8_t command = f[3];
        if (command == kSequenceBegin || command == kSequenceEnd || command == kReadInfo || command == kReadAt ||
            command == kWriteAt)
            requests.push_back({command, f[4], f[5] | f[6] << 8});
    }
    return requests;
}

const std::vector<Request> kRecordWrite{{kSequenceBegin, 0, 0}, {kWriteAt, 21, 0}, {kSequenceEnd, 0, 0}};
const std::vector<Request> kRecordRead{{kReadAt, 1, 0}, {kReadAt, 24, 0}, {kReadAt, 3, 24}};

}  // namespace

class MousePadEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fixture_.Start(SimKind::MousePad, SimLink::Cable);
        QTRY_VERIFY_WITH_TIMEOUT(Pad() != nullptr && Pad()->InfoRead(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(fixture_.Window().Pages().Widgets(Row())->page != nullptr, kWaitMs);
    }
    void cleanup() { fixture_.Reset(); }

    void tabAppearsAndConnectReadsTheInformationBlockOnly() {
        ui::CDeviceOptionUI* tab = fixture_.Window().Pages().Widgets(Row())->option.data();
        QVERIFY(tab->OptionVisible());
        QVERIFY(tab->IsSelected());
        QCOMPARE(MemoryRequests(Firmware()),
                 (std::vector<Request>{
                     {kSequenceBegin, 0, 0}, {kReadInfo, 24, 0}, {kReadInfo, 10, 24}, {kSequenceEnd, 0, 0}}));
        // The page shows the template's lighting: brightness 4, speed 2.
        QCOMPARE(Control<QSlider>("deng_light_slider")->value(), 4);
        QCOMPARE(Control<QSlider>("deng_speed_slider")->value(), 2);
        // The lighting thread runs the template's wave and the colours reach the pad.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::any_of(Firmware().Frames(), [](const auto& r) { return r.frame[3] == kLightStream; }),
            kWaitMs);
        fixture_.Shot("mousepad_page");
    }

    void lightingChangeWritesTheRecordAtZero() {
        // Static (item and code 3) through the mode list, speed 1 through the slider.
        Firmware().ClearFrames();
        Control<QComboBox>("light_combo_modeSelect")->setCurrentIndex(3);
        QTRY_COMPARE_WITH_TIMEOUT(MemoryRequests(Firmware()), kRecordWrite, kWaitMs);
        QCOMPARE(int(Memory()[1]), 3);

        Firmware().ClearFrames();
        Control<QSlider>("deng_speed_slider")->setValue(1);
        QTRY_COMPARE_WITH_TIMEOUT(MemoryRequests(Firmware()), kRecordWrite, kWaitMs);
        QCOMPARE(int(Memory()[3]), 4 - 1);
        QCOMPARE(int(Memory()[1]), 3);

        // A user's own effect (index 9) goes out as the code of index 0.
        profiles::LightInfo light = Pad()->RunningLight();
        light.SelectItem = 9;
        Firmware().ClearFrames();
        QCOMPARE(Pad()->Capability<devices::ILighting>()->SetLighting(light), protocol::Status::Ok);
        QCOMPARE(MemoryRequests(Firmware()), kRecordWrite);
        QCOMPARE(int(Memory()[1]), int(Pad()->LightNames().modes[0].code));
    }

    void refusedWriteKeepsTheSettingAndSaysSoOnce() {
        Firmware().QueueCommandFault(kWriteAt, sim::SimFault::StatusFF, sim::SimFirmware::kAlways);
        Control<QSlider>("deng_light_slider")->setValue(2);
        auto* notice = qobject_cast<QLabel*>(ui::FindControl(&fixture_.Window(), QStringLiteral("device_notice")));
        QVERIFY(notice != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(notice->text(), testing::Text("settings_write_failed_text"), kWaitMs);
        QCOMPARE(Pad()->RunningLight().Light, 2);
        QCOMPARE(LightInfo()["Light"].asInt(), 2);
        Firmware().ClearFaults();
    }

    void notificationBringsARecordReadHalfASecondLater() {
        // The pad's own record: breathing (code 2), brightness 1, speed byte 3 (speed 1).
        QVERIFY(Firmware().WriteRegion(sim::SimRegion::Settings, 1, std::vector<std::uint8_t>{2, 1, 3, 0, 0, 9, 8, 7}));
        Firmware().ClearFrames();
        QElapsedTimer clock;
        clock.start();
        Firmware().SendNotificationValue(0x401);
        QTRY_VERIFY_WITH_TIMEOUT(MemoryRequests(Firmware()).size() >= kRecordRead.size(), kWaitMs);
        QVERIFY2(clock.elapsed() >= 450, "the read waits for timer 1002's 500 ms");
        QCOMPARE(MemoryRequests(Firmware()), kRecordRead);
        QTRY_COMPARE_WITH_TIMEOUT(Control<QSlider>("deng_light_slider")->value(), 1, kWaitMs);
        QCOMPARE(Control<QSlider>("deng_speed_slider")->value(), 1);
        QCOMPARE(int(Pad()->RecordCopy()[1]), 2);
        QCOMPARE(LightInfo()["SelectItem"].asInt(), 2);
    }

    void failedReadLeavesRecordAndPageAsTheyWere() {
        QVERIFY(Firmware().WriteRegion(sim::SimRegion::Settings, 1, std::vector<std::uint8_t>{2, 1, 3, 0, 0, 9, 8, 7}));
        const devices::mousepad::Record before = Pad()->RecordCopy();
        const int brightness = Control<QSlider>("deng_light_slider")->value();
        const QByteArray profile = ProfileText();
        Firmware().ClearFrames();
        Firmware().QueueCommandFault(kReadAt, sim::SimFault::StatusFF, 1, 1);
        Firmware().SendNotificationValue(0x401);
        QTRY_VERIFY_WITH_TIMEOUT(MemoryRequests(Firmware()).size() >= 2, kWaitMs);
        QTest::qWait(100);
        QCOMPARE(Pad()->RecordCopy(), before);
        QCOMPARE(Control<QSlider>("deng_light_slider")->value(), brightness);
        QCOMPARE(ProfileText(), profile);
    }

private:
    static device_io::KindRow Row() { return testing::WindowFixture::Row("MousePad"); }
    devices::CMorvaneMousePadDevice* Pad() const {
        return dynamic_cast<devices::CMorvaneMousePadDevice*>(fixture_.Window().Manager().Device(Row()));
    }
    template <typename T>
    T* Control(const char* name) const {
        return fixture_.Control<T>("MousePad", name);
    }
    sim::SimFirmware& Firmware() const { return fixture_.Firmware(); }
    std::vector<std::uint8_t> Memory() const { return Firmware().ReadRegion(sim::SimRegion::Settings); }
    Json::Value LightInfo() const {
        return profiles::CJsonFileStore().ReadJson(Pad()->GetProfilePath())["Device"][0]["LightInfo"];
    }
    QByteArray ProfileText() const {
        return QByteArray::fromStdString(profiles::CJsonFileStore().ReadText(Pad()->GetProfilePath()));
    }

    testing::WindowFixture fixture_;
};

QTEST_MAIN(MousePadEndToEndTest)
#include "mousepad_end_to_end_test.moc"
