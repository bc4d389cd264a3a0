// The widget page view's tables, tool tips and key-set marks, over widgets
// as a layout makes them. The row operations run against the fake page view
// of the logic tests as well, so that both keep the current row alike.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "support/fake_page_view.h"
#include "ui/controls/device_key_button.h"
#include "ui/widget_page_view.h"

using vandrel::platform::ListRow;
using vandrel::platform::NotifyEvent;
using vandrel::platform::RowCell;
using namespace vandrel::ui;

class PageViewRowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> root_;
    QTableWidget* table_ = nullptr;
    QTableWidget* plainTable_ = nullptr;
    CDeviceKeyButtonUI* key_ = nullptr;
    QLabel* label_ = nullptr;
    QLineEdit* digits_ = nullptr;
    std::unique_ptr<WidgetPageView> view_;
    std::vector<NotifyEvent> events_;

    static std::vector<ListRow> ThreeRows() {
        return {
            {{{"keyboard_key_A", "macro_label_keyboard_style"}, {"down", "macro_label_down_style"}, {"12", ""}},
             R"({"Type":10})"},
            {{{"left", "macro_label_mouse_style"}, {"up", "macro_label_up_style"}, {"0", ""}}, "second"},
            {{{"<b>x</b>", ""}, {"30", "macro_label_text_style"}, {"65535", ""}}, ""},
        };
    }

private slots:
    void init() {
        root_ = std::make_unique<QWidget>();
        auto* box = new QVBoxLayout(root_.get());
        table_ = new QTableWidget(0, 3, root_.get());
        table_->setObjectName(QStringLiteral("macro_action_list"));
        table_->setProperty("editcolumn", 2);
        table_->setProperty("editmaximum", 65535);
        table_->setProperty("editname", QStringLiteral("macro_delay"));
        table_->setProperty("rowname", QStringLiteral("macro_action"));
        plainTable_ = new QTableWidget(0, 2, root_.get());
        plainTable_->setObjectName(QStringLiteral("plain_table"));
        key_ = new CDeviceKeyButtonUI(root_.get());
        key_->setObjectName(QStringLiteral("key_a"));
        label_ = new QLabel(root_.get());
        label_->setObjectName(QStringLiteral("title"));
        digits_ = new QLineEdit(root_.get());
        digits_->setObjectName(QStringLiteral("distance"));
        digits_->setProperty("editmaximum", 255);
        for (QWidget* w : std::initializer_list<QWidget*>{table_, plainTable_, key_, label_, digits_})
            box->addWidget(w);
        view_ = std::make_unique<WidgetPageView>(root_.get());
        events_.clear();
        view_->SetNotifySink([this](const NotifyEvent& e) { events_.push_back(e); });
    }

    void cleanup() {
        view_.reset();
        root_.reset();
    }

    void rowsReadBackAsSetWithStylesAndUserData() {
        const std::vector<ListRow> rows = ThreeRows();
        view_->SetRows("macro_action_list", rows);
        QCOMPARE(table_->rowCount(), 3);
        QCOMPARE(table_->item(2, 0)->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(table_->item(0, 0)->data(kCellStyleRole).toString(), QStringLiteral("macro_label_keyboard_style"));
        QVERIFY(view_->Rows("macro_action_list") == rows);

        // Only the edit column is editable.
        QVERIFY(table_->item(1, 2)->flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(!table_->item(1, 0)->flags().testFlag(Qt::ItemIsEditable));
        // A table without an edit column has no editable cell.
        view_->SetRows("plain_table", rows);
        QCOMPARE(plainTable_->columnCount(), 3);  // widened to the widest row
        QVERIFY(!plainTable_->item(1, 2)->flags().testFlag(Qt::ItemIsEditable));

        // Rows shorter than the table read as they were set.
        const std::vector<ListRow> shortRows = {{{{"one", ""}}, "u"}};
        view_->SetRows("macro_action_list", shortRows);
        QVERIFY(view_->Rows("macro_action_list") == shortRows);

        view_->SetRows("macro_action_list", {});
        QCOMPARE(table_->rowCount(), 0);
        QVERIFY(view_->Rows("macro_action_list").empty());
        QVERIFY(view_->Rows("title").empty());
        view_->SetRows("absent", rows);  // nothing happens
        QVERIFY(events_.empty());
    }

    void currentRowFollowsTheViewAndTheUser() {
        view_->SetRows("macro_action_list", ThreeRows());
        QCOMPARE(view_->CurrentIndex("macro_action_list"), -1);
        view_->SetCurrentIndex("macro_action_list", 1);
        QCOMPARE(view_->CurrentIndex("macro_action_list"), 1);
        QVERIFY(events_.empty());  // the view's own change raises nothing

        // New rows keep the current row while it is still a row.
        view_->SetRows("macro_action_list", ThreeRows());
        QCOMPARE(view_->CurrentIndex("macro_action_list"), 1);
        view_->SetRows("macro_action_list", {ThreeRows()[0]});
        QCOMPARE(view_->CurrentIndex("macro_action_list"), -1);
        view_->SetCurrentIndex("macro_action_list", 5);
        QCOMPARE(view_->CurrentIndex("macro_action_list"), -1);

        // A row the user picks is an "itemselect" of the table.
        view_->SetRows("macro_action_list", ThreeRows());
        table_->setCurrentCell(2, 1);
        QCOMPARE(events_.size(), std::size_t{1});
        QCOMPARE(events_[0].type, std::string("itemselect"));
        QCOMPARE(events_[0].control, std::string("macro_action_list"));
        QCOMPARE(events_[0].wParam, std::intptr_t{2});
        table_->setCurrentCell(2, 0);  // the same row: no new selection
        QCOMPARE(events_.size(), std::size_t{1});
    }

    void delayCellTakesDigitsUpToItsMaximumAndEndsWithKillFocus() {
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        view_->SetRows("macro_action_list", ThreeRows());
        events_.clear();

        table_->setCurrentCell(1, 2);
        table_->editItem(table_->item(1, 2));
        auto* edit = table_->findChild<QLineEdit*>();
        QVERIFY(edit != nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-4a70000"));
        QCOMPARE(edit->text(), QStringLiteral("47000"));  // digits only, no more than the maximum has
        edit->setText(QStringLiteral("99999"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(table_->findChild<QLineEdit*>() == nullptr || !edit->isVisible(), 2000);

        QCOMPARE(view_->Rows("macro_action_list")[1].cells[2].text, std::string("65535"));
        bool killFocus = false;
        for (const NotifyEvent& e : events_)
            if (e.type == "killfocus" && e.control == "macro_delay" && e.wParam == 1) killFocus = true;
        QVERIFY(killFocus);

        // An emptied cell stays empty: the logic decides what it means.
        table_->editItem(table_->item(0, 2));
        edit = table_->findChild<QLineEdit*>();
        QVERIFY(edit != nullptr);
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(view_->Rows("macro_action_list")[0].cells[2].text, std::string());
    }

    // Rows "r0".."r<n-1>" (first cell and user data).
    static std::vector<ListRow> Labelled(int count) {
        std::vector<ListRow> rows;
        for (int i = 0; i < count; ++i) {
            const std::string label = "r" + std::to_string(i);
            rows.push_back({{{label, ""}, {"down", "macro_label_down_style"}, {"5", ""}}, label});
        }
        return rows;
    }
    static std::vector<std::string> Labels(const vandrel::platform::IPageView& view) {
        std::vector<std::string> labels;
        for (int i = 0; i < view.RowCount("macro_action_list"); ++i)
            labels.push_back(view.Row("macro_action_list", i).userData);
        return labels;
    }

    void rowOperationsKeepTheCurrentRowOnItsRow() {
        enum class Op { Insert, Remove, Set };
        struct Case {
            const char* name;
            int rows;
            int current;
            Op op;
            int index;
            std::vector<std::string> labels;
            int currentAfter;
        };
        const ListRow added{{{"n", "macro_label_mouse_style"}, {"up", ""}, {"50", ""}}, "n"};
        const Case cases[] = {
            {"insert above the current row", 5, 2, Op::Insert, 1, {"r0", "n", "r1", "r2", "r3", "r4"}, 3},
            {"insert at the current row", 5, 2, Op::Insert, 2, {"r0", "r1", "n", "r2", "r3", "r4"}, 3},
            {"insert below it", 5, 2, Op::Insert, 3, {"r0", "r1", "r2", "n", "r3", "r4"}, 2},
            {"insert at the end", 5, 2, Op::Insert, 5, {"r0", "r1", "r2", "r3", "r4", "n"}, 2},
            {"insert at -1", 5, 2, Op::Insert, -1, {"r0", "r1", "r2", "r3", "r4", "n"}, 2},
            {"insert past the end", 2, -1, Op::Insert, 9, {"r0", "r1", "n"}, -1},
            {"insert into an empty table", 0, -1, Op::Insert, 0, {"n"}, -1},
            {"remove above the current row", 5, 2, Op::Remove, 0, {"r1", "r2", "r3", "r4"}, 1},
            {"remove below it", 5, 2, Op::Remove, 3, {"r0", "r1", "r2", "r4"}, 2},
            {"remove the current row", 5, 2, Op::Remove, 2, {"r0", "r1", "r3", "r4"}, 1},
            {"remove the current first row", 5, 0, Op::Remove, 0, {"r1", "r2", "r3", "r4"}, 0},
            {"remove the current last row", 5, 4, Op::Remove, 4, {"r0", "r1", "r2", "r3"}, 3},
            {"remove the only row", 1, 0, Op::Remove, 0, {}, -1},
            {"remove past the end", 2, 1, Op::Remove, 2, {"r0", "r1"}, 1},
            {"set a row", 3, 1, Op::Set, 1, {"r0", "n", "r2"}, 1},
            {"set past the end", 3, 1, Op::Set, 3, {"r0", "r1", "r2"}, 1},
        };
        vandrel::testing::FakePageView fake{"macro_action_list"};
        for (const Case& c : cases) {
            for (vandrel::platform::IPageView* view : std::initializer_list<vandrel::platform::IPageView*>{
                     view_.get(), static_cast<vandrel::platform::IPageView*>(&fake)}) {
                const char* which = view == view_.get() ? "qt" : "fake";
                view->SetRows("macro_action_list", Labelled(c.rows));
                view->SetCurrentIndex("macro_action_list", c.current);
                switch (c.op) {
                    case Op::Insert: view->InsertRow("macro_action_list", c.index, added); break;
                    case Op::Remove: view->RemoveRow("macro_action_list", c.index); break;
                    case Op::Set: view->SetRow("macro_action_list", c.index, added); break;
                }
                QVERIFY2(Labels(*view) == c.labels, (std::string(c.name) + " / " + which).c_str());
                QVERIFY2(view->CurrentIndex("macro_action_list") == c.currentAfter,
                         (std::string(c.name) + " / " + which).c_str());
            }
        }
        // An inserted row reads as it was given, editable in the edit column.
        view_->SetRows("macro_action_list", Labelled(2));
        view_->InsertRow("macro_action_list", 1, added);
        QVERIFY(view_->Row("macro_action_list", 1) == added);
        QVERIFY(table_->item(1, 2)->flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(view_->Row("macro_action_list", 7) == ListRow{});
        QCOMPARE(view_->RowCount("absent"), 0);
        // A shorter row set in place of a longer one reads as set.
        const ListRow shorter{{{"s", ""}}, "s"};
        view_->SetRow("macro_action_list", 0, shorter);
        QVERIFY(view_->Row("macro_action_list", 0) == shorter);
        QVERIFY(events_.empty());  // the view's own changes raise nothing
    }

    void aRowReadsTheDelayBeingTyped() {
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        view_->SetRows("macro_action_list", ThreeRows());
        table_->setCurrentCell(1, 2);
        table_->editItem(table_->item(1, 2));
        auto* edit = table_->findChild<QLineEdit*>();
        QVERIFY(edit != nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("123"));
        QCOMPARE(view_->Row("macro_action_list", 1).cells[2].text, std::string("123"));
        QCOMPARE(view_->Rows("macro_action_list")[1].cells[2].text, std::string("123"));
        QCOMPARE(view_->Row("macro_action_list", 0).cells[2].text, std::string("12"));
    }

    void scrollingShowsTheRowAsked() {
        root_->resize(400, 300);
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        view_->SetRows("macro_action_list", Labelled(100));
        struct Case {
            int index;
            int shown;
        };
        for (const Case c : {Case{-1, 99}, Case{50, 50}, Case{0, 0}, Case{1000, 99}, Case{20, 20}}) {
            view_->ScrollToRow("macro_action_list", c.index);
            const QRect row = table_->visualItemRect(table_->item(c.shown, 0));
            QVERIFY2(table_->viewport()->rect().contains(row), std::to_string(c.index).c_str());
        }
        view_->ScrollToRow("macro_action_list", 0);
        QCOMPARE(table_->verticalScrollBar()->value(), 0);
        view_->ScrollToRow("macro_action_list", -1);
        QCOMPARE(table_->verticalScrollBar()->value(), table_->verticalScrollBar()->maximum());
    }

    void aContextMenuOverARowMakesItCurrentAndAsksForTheRowMenu() {
        root_->resize(400, 800);
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        view_->SetRows("macro_action_list", ThreeRows());
        view_->SetRows("plain_table", ThreeRows());
        events_.clear();
        const auto askMenu = [](QTableWidget* table, QPoint at) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(table->viewport(), &event);
        };
        askMenu(table_, table_->visualItemRect(table_->item(2, 1)).center());
        QCOMPARE(events_.size(), std::size_t{2});
        QCOMPARE(events_[0].type, std::string("itemselect"));
        QCOMPARE(events_[0].wParam, std::intptr_t{2});
        QCOMPARE(events_[1].type, std::string("menu"));
        QCOMPARE(events_[1].control, std::string("macro_action"));
        QCOMPARE(events_[1].wParam, std::intptr_t{2});
        QCOMPARE(events_[1].lParam, std::intptr_t{0});
        QCOMPARE(view_->CurrentIndex("macro_action_list"), 2);

        // Below the rows, or in a table without a row name: no menu.
        events_.clear();
        const int belowRows = table_->visualItemRect(table_->item(2, 0)).bottom() + 5;
        QVERIFY(belowRows < table_->viewport()->height());
        askMenu(table_, QPoint(5, belowRows));
        askMenu(plainTable_, plainTable_->visualItemRect(plainTable_->item(1, 0)).center());
        QVERIFY(events_.empty());
        QCOMPARE(plainTable_->contextMenuPolicy(), Qt::DefaultContextMenu);
    }

    void anEditWithAMaximumTakesDigitsUpToIt() {
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        digits_->setFocus();
        QTest::keyClicks(digits_, QStringLiteral("a3x009"));
        QCOMPARE(digits_->text(), QStringLiteral("300"));  // digits, no more than the maximum has
        QTest::keyClick(digits_, Qt::Key_Return);
        QCOMPARE(digits_->text(), QStringLiteral("255"));
    }

    void toolTipsArePlainText() {
        view_->SetToolTip("title", "Left & <b>right</b>");
        QCOMPARE(view_->ToolTip("title"), std::string("Left & <b>right</b>"));
        QVERIFY(!label_->toolTip().contains(QStringLiteral("<b>")));  // escaped: shown as typed
        view_->SetToolTip("title", "plain");
        QCOMPARE(label_->toolTip(), QStringLiteral("plain"));
        QCOMPARE(view_->ToolTip("title"), std::string("plain"));
        view_->SetToolTip("absent", "x");
        QCOMPARE(view_->ToolTip("absent"), std::string());
    }

    void marksAreTheKeySetDisplayOfKeyButtonsOnly() {
        QVERIFY(!view_->Marked("key_a"));
        view_->SetMarked("key_a", true);
        QVERIFY(key_->KeySetOn());
        QVERIFY(view_->Marked("key_a"));
        view_->SetMarked("key_a", false);
        QVERIFY(!key_->KeySetOn());

        view_->SetMarked("title", true);
        QVERIFY(!view_->Marked("title"));
        QVERIFY(!label_->property("keySetOn").isValid());
        QVERIFY(!view_->Marked("absent"));
    }
};

QTEST_MAIN(PageViewRowsTest)
#include "page_view_rows_test.moc"
