// The whole program with a simulated headset, offscreen: its tab appears,
// its lighting panel reaches the headset's record and its LED output, and
// the window keeps answering while the headset stops taking the output.
#include <QComboBox>
#include <QSlider>
#include <QtTest>

#include "window_fixture.h"

using namespace vandrel;
using sim::SimKind;
using sim::SimLink;
using sim::SimOutputFault;

namespace {

constexpr std::size_t kBrightnessByte = 2;

bool TargetsAgree(const sim::SimFirmware& firmware) { return firmware.HeadsetLeds(0x22) == firmware.HeadsetLeds(0x44); }

bool AllLedsShow(const sim::SimFirmware& firmware, const std::array<std::uint8_t, 3>& rgb) {
    for (const std::uint8_t target : {0x22, 0x44})
        for (const auto& led : firmware.HeadsetLeds(target))
            if (led != rgb) return false;
    return true;
}

// Every LED of both targets shows the device's colour at its alpha, capped at 247.
bool HeadsetShowsItsLeds(const sim::SimFirmware& firmware, const devices::CMorvaneDA6533Device& headset) {
    const auto sent = [](std::uint8_t channel, std::uint8_t alpha) {
        return std::min<std::uint8_t>(lighting::LedColor::Scaled(channel, alpha), 247);
    };
    for (const std::uint8_t target : {0x22, 0x44}) {
        const auto leds = firmware.HeadsetLeds(target);
        for (std::size_t i = 0; i < leds.size(); ++i) {
            const lighting::LedColor c = headset.Leds().Get(i);
            if (leds[i] !=
                std::array{sent(c.red, c.brightness), sent(c.green, c.brightness), sent(c.blue, c.brightness)})
                return false;
        }
    }
    return true;
}

}  // namespace

class HeadsetEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_.Start(SimKind::Headset, SimLink::Cable); }
    void cleanup() { fixture_.Reset(); }

    void headsetTabAppearsAndItsLightingReachesTheHeadset() {
        QCOMPARE(fixture_.Window().CurrentDevice(), static_cast<devices::CMorvaneUSBDevice*>(fixture_.Headset()));
        sim::SimFirmware& firmware = fixture_.Firmware();
        QTRY_VERIFY_WITH_TIMEOUT(firmware.OutputReports().size() >= 12, testing::kWaitMs);

        // Static, full brightness, through the page's own controls.
        auto* modes = fixture_.Control<QComboBox>("HD", "light_combo_modeSelect");
        modes->setCurrentIndex(3);
        auto* brightness = fixture_.Control<QSlider>("HD", "deng_light_slider");
        brightness->setValue(4);
        QTRY_COMPARE_WITH_TIMEOUT(int(firmware.ReadRegion(sim::SimRegion::Settings)[kBrightnessByte]), 4,
                                  testing::kWaitMs);
        QCOMPARE(fixture_.Headset()->Profile().GetLightInfo().Light, 4);
        QCOMPARE(int(fixture_.Headset()->RunningLight().SelectItem), 3);
        QTRY_VERIFY_WITH_TIMEOUT(HeadsetShowsItsLeds(firmware, *fixture_.Headset()), testing::kWaitMs);
        QVERIFY(!AllLedsShow(firmware, {0, 0, 0}));
        QVERIFY(TargetsAgree(firmware));

        // Brightness 0 darkens every LED on both targets.
        brightness->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(AllLedsShow(firmware, {0, 0, 0}), testing::kWaitMs);
        fixture_.Shot("headset_lighting");
    }

    void windowKeepsAnsweringWhileTheHeadsetStopsTakingReports() {
        sim::SimFirmware& firmware = fixture_.Firmware();
        fixture_.Control<QComboBox>("HD", "light_combo_modeSelect")->setCurrentIndex(0);  // the wave animates
        auto* brightness = fixture_.Control<QSlider>("HD", "deng_light_slider");
        QTRY_VERIFY_WITH_TIMEOUT(firmware.OutputReports().size() >= 12, testing::kWaitMs);
        firmware.SetOutputFault(SimOutputFault::Stall);
        for (int level = 1; level <= 4; ++level) {
            bool ran = false;
            QTimer::singleShot(0, [&ran] { ran = true; });
            brightness->setValue(level);
            QTRY_VERIFY_WITH_TIMEOUT(ran, 1000);
            // The record goes out beside the stalled output.
            QTRY_COMPARE_WITH_TIMEOUT(int(firmware.ReadRegion(sim::SimRegion::Settings)[kBrightnessByte]), level,
                                      testing::kWaitMs);
        }
        // Taken again: the colours follow without another change.
        fixture_.Control<QComboBox>("HD", "light_combo_modeSelect")->setCurrentIndex(3);
        const std::size_t before = firmware.OutputReports().size();
        firmware.SetOutputFault(SimOutputFault::Taken);
        QTRY_VERIFY_WITH_TIMEOUT(firmware.OutputReports().size() >= before + 12, testing::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(TargetsAgree(firmware), testing::kWaitMs);
    }

private:
    testing::WindowFixture fixture_;
};

QTEST_MAIN(HeadsetEndToEndTest)
#include "headset_end_to_end_test.moc"
