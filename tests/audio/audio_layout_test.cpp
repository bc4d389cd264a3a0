// The headset's sound panels over their real layouts: every control the
// panel logic names is there with the class it needs, and the settings run
// over the widget page view.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/headset_audio.h"
#include "audio/simulated_audio_config.h"
#include "ui/control_factory.h"
#include "ui/find_control.h"
#include "ui/layout_loader.h"
#include "ui/text_resources.h"
#include "ui/widget_page_view.h"

using namespace vandrel;
namespace ac = audio::audio_controls;

namespace {

QString SkinPath(const QString& relative) { return QStringLiteral(VANDREL_SKIN_DIR) + relative; }
QString Q(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }
std::string Numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

}  // namespace

class AudioLayoutTest : public QObject {
    Q_OBJECT

private:
    ui::ControlFactory factory_;

    std::unique_ptr<QWidget> Load(const char* name) {
        std::unique_ptr<QWidget> root(
            ui::LayoutLoader(factory_).Load(SkinPath(QStringLiteral("XML/CustomControlXML/") + QLatin1String(name))));
        if (root) ui::TextResources::Instance().ApplyTexts(root.get());
        return root;
    }

    template <typename T>
    static T* Find(QWidget* root, std::string_view name) {
        return qobject_cast<T*>(ui::FindControl(root, Q(name)));
    }

private slots:
    void initTestCase() {
        QVERIFY(ui::TextResources::Instance().LoadLanguage(SkinPath(QStringLiteral("lang/English.json"))));
    }
    void cleanupTestCase() { ui::TextResources::Instance().LoadLanguage(QString()); }

    void everyControlIsThereWithItsClass() {
        const auto voice = Load("Voice6533Control.xml");
        const auto magic = Load("MagicControl.xml");
        QVERIFY(voice && magic);
        QVERIFY(Load("VirtualSet.xml") != nullptr);
        for (int n = 1; n <= 13; ++n)
            QVERIFY2(Find<QAbstractButton>(voice.get(), Numbered(ac::kPresetOption, n)), "preset");
        for (int b = 0; b < audio::kBandCount; ++b) {
            const auto* slider = Find<QSlider>(voice.get(), Numbered(ac::kBandSlider, b));
            QVERIFY(slider != nullptr);
            QCOMPARE(slider->minimum(), -13);
            QCOMPARE(slider->maximum(), 18);
        }
        for (const auto name : {ac::kMicOption, ac::kMonitorOption, ac::kSaveButton, ac::kDeleteButton}) {
            QVERIFY2(Find<QAbstractButton>(voice.get(), name), name.data());
        }
        QVERIFY(Find<QSlider>(voice.get(), ac::kMicSlider) && Find<QSlider>(voice.get(), ac::kMonitorSlider));
        QVERIFY(Find<QComboBox>(voice.get(), ac::kCustomCombo) && Find<QLineEdit>(voice.get(), ac::kCustomEdit));
        QVERIFY(Find<QLabel>(voice.get(), ac::kVoiceNote) && ui::FindControl(voice.get(), Q(ac::kCustomGroup)));
        QCOMPARE(voice->objectName(), Q(ac::kVoicePanel));
        QCOMPARE(magic->objectName(), Q(ac::kMagicPanel));
        QVERIFY(Find<QAbstractButton>(magic.get(), ac::kMagicEnable) && Find<QLabel>(magic.get(), ac::kMagicNote));
        for (int n = 1; n <= 4; ++n) QVERIFY(Find<QAbstractButton>(magic.get(), Numbered(ac::kMagicOption, n)));
    }

    // The presets reach the slider ends, and a level moves the device's value.
    void settingsRunOverTheWidgets() {
        const auto voice = Load("Voice6533Control.xml");
        QVERIFY(voice != nullptr);
        ui::WidgetPageView view(voice.get());
        QTemporaryDir folder;
        const std::string path = folder.path().toStdString() + "/p.Json";
        std::filesystem::copy_file(std::string(VANDREL_DEFAULT_DATA_DIR) + "HD.Json", path);
        profiles::CDa6533Profiledata profile;
        profile.SetProfilePath(path);
        profile.Load(path);
        audio::SimulatedAudioConfig config = audio::SimulatedAudioConfig::Headset();
        audio::HeadsetAudioSettings settings(view, &config, profile);
        settings.LoadFromProfile();
        settings.Start();
        settings.ShowSettings();

        settings.ApplyEqualiserPreset(6);
        QCOMPARE(Find<QSlider>(voice.get(), Numbered(ac::kBandSlider, 2))->value(), -13);
        settings.ApplyEqualiserPreset(11);
        QCOMPARE(Find<QSlider>(voice.get(), Numbered(ac::kBandSlider, 0))->value(), 18);
        QVERIFY(Find<QAbstractButton>(voice.get(), Numbered(ac::kPresetOption, 11))->isChecked());

        Find<QSlider>(voice.get(), ac::kMicSlider)->setValue(37);
        settings.SetMicrophoneLevel();
        QCOMPARE(config.Text({2, 2, 0, 1}, "VolumeScalarControl").value_or(""), std::string("0.37"));
    }
};

QTEST_MAIN(AudioLayoutTest)
#include "audio_layout_test.moc"
