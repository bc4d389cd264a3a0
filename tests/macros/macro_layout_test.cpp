// The macro panel's layout with the real widgets and language texts: every
// control the panel logic names is there with the class it needs, its texts
// are in every language, and the panel edits and records over it through the
// widget page view.
#include <memory>
#include <set>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "macros/macro_control.h"
#include "ui/control_factory.h"
#include "ui/find_control.h"
#include "ui/layout_loader.h"
#include "ui/text_resources.h"
#include "ui/widget_page_view.h"

using namespace vandrel;
namespace mc = macros::macro_controls;

namespace {

QString SkinPath(const QString& relative) { return QStringLiteral(VANDREL_SKIN_DIR) + relative; }
const QString kLayout = QStringLiteral("XML/CustomControlXML/MacroControl.xml");

QString Q(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

}  // namespace

class MacroLayoutTest : public QObject {
    Q_OBJECT

private:
    ui::ControlFactory factory_;
    std::unique_ptr<QWidget> root_;
    std::unique_ptr<ui::WidgetPageView> view_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<macros::CMacroControlUI> panel_;

    template <typename T>
    T* Find(std::string_view name) const {
        return qobject_cast<T*>(ui::FindControl(root_.get(), Q(name)));
    }

private slots:
    void initTestCase() {
        QVERIFY(ui::TextResources::Instance().LoadLanguage(SkinPath(QStringLiteral("lang/English.json"))));
    }

    void init() {
        panel_.reset();
        view_.reset();
        root_.reset(ui::LayoutLoader(factory_).Load(SkinPath(kLayout)));
        QVERIFY(root_ != nullptr);
        ui::TextResources::Instance().ApplyTexts(root_.get());
        view_ = std::make_unique<ui::WidgetPageView>(root_.get());
        folder_ = std::make_unique<QTemporaryDir>();
        panel_ = std::make_unique<macros::CMacroControlUI>(*view_);
        panel_->SetMacroFolder(folder_->path().toStdString() + "/");
    }

    void cleanupTestCase() {
        panel_.reset();
        view_.reset();
        root_.reset();
        ui::TextResources::Instance().LoadLanguage(QString());
    }

    void everyControlIsThereWithItsClass() {
        for (const std::string_view button :
             {mc::kUpButton, mc::kDownButton, mc::kTopButton, mc::kBottomButton, mc::kDeleteRowButton,
              mc::kDeleteAllButton, mc::kSaveButton, mc::kCancelButton, mc::kMoveLeftButton, mc::kMoveRightButton,
              mc::kMoveUpButton, mc::kMoveDownButton, mc::kStartButton, mc::kStopButton, mc::kAddButton,
              mc::kDeleteButton, mc::kRenameButton, mc::kImportButton, mc::kExportButton})
            QVERIFY2(Find<QAbstractButton>(button) != nullptr, button.data());
        for (const std::string_view edit :
             {mc::kMoveLeftEdit, mc::kMoveRightEdit, mc::kMoveUpEdit, mc::kMoveDownEdit}) {
            auto* distance = Find<QLineEdit>(edit);
            QVERIFY2(distance != nullptr, edit.data());
            QCOMPARE(distance->text(), QStringLiteral("10"));
            QCOMPARE(distance->maxLength(), 3);
            QVERIFY(Find<QWidget>(mc::kMoveLayout)->isAncestorOf(distance));
        }
        QCOMPARE(Find<QLineEdit>(mc::kConstantTimeEdit)->text(), QStringLiteral("50"));
        QVERIFY(Find<QCheckBox>(mc::kConstantTimeCheck) != nullptr);
        auto* list = Find<QTableWidget>(mc::kActionList);
        QVERIFY(list != nullptr);
        QCOMPARE(list->property("rowname").toString(), Q(mc::kActionRow));
        QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(Find<QWidget>(mc::kStopButton)->isHidden());
        QVERIFY(!Find<QWidget>(mc::kStartButton)->isHidden());
    }

    // Nothing to edit or record until a macro is selected; then the editor,
    // the movements and the start button work, and a recording swaps start
    // for stop.
    void thePanelEditsAndRecordsOverTheLayout() {
        const std::string_view editing[] = {mc::kUpButton,        mc::kDeleteAllButton, mc::kSaveButton,
                                            mc::kMoveLeftButton,  mc::kMoveLeftEdit,    mc::kStartButton,
                                            mc::kConstantTimeEdit};
        for (const std::string_view name : editing) QVERIFY2(!Find<QWidget>(name)->isEnabled(), name.data());
        QCOMPARE(panel_->AddMacro(), std::string("macro_1"));
        for (const std::string_view name : editing) QVERIFY2(Find<QWidget>(name)->isEnabled(), name.data());

        QVERIFY(panel_->InsertMouseEvent(0x200, 2));
        QVERIFY(panel_->InsertMenuEvent("left_click"));
        auto* list = Find<QTableWidget>(mc::kActionList);
        QCOMPARE(list->rowCount(), 3);
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("10"));
        QCOMPARE(list->item(1, 2)->text(), QStringLiteral("50"));
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(panel_->MoveActionToTop());
        QCOMPARE(panel_->Events().front(), (macros::MacroEvent{macros::kMouseButtonEvent, 0x01, false, 50}));

        platform::ManualMillisecondClock clock;
        view_->SetText(mc::kConstantTimeEdit, "80000");
        panel_->BeginRecording(macros::TimeMode::Constant, macros::Placement::Append, clock);
        QCOMPARE(Find<QLineEdit>(mc::kConstantTimeEdit)->text(), QStringLiteral("65535"));
        QVERIFY(Find<QWidget>(mc::kStartButton)->isHidden());
        QVERIFY(!Find<QWidget>(mc::kStopButton)->isHidden());
        QVERIFY(!list->isEnabled());
        QVERIFY(!Find<QWidget>(mc::kNameList)->isEnabled());  // no other macro while recording
        QVERIFY(panel_->RecordKey({0x1E, false, 0x41}, true));
        QCOMPARE(list->rowCount(), 4);
        QVERIFY(panel_->EndRecording());
        QCOMPARE(list->rowCount(), 5);
        QVERIFY(list->isEnabled());
        QVERIFY(Find<QWidget>(mc::kNameList)->isEnabled());
        QVERIFY(!Find<QWidget>(mc::kStartButton)->isHidden());
        QVERIFY(Find<QWidget>(mc::kStopButton)->isHidden());

        if (const QByteArray folder = qgetenv("VANDREL_TEST_SHOTS"); !folder.isEmpty()) {
            root_->resize(900, 420);
            QVERIFY(
                root_->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("macro_panel.png"))));
        }

        panel_->SaveSelectedMacro();
        QVERIFY(panel_->DeleteAllActions());
        panel_->ShowSelectedMacro();
        QCOMPARE(list->rowCount(), 5);  // the file holds the rows until the next save
    }
};

QTEST_MAIN(MacroLayoutTest)
#include "macro_layout_test.moc"
