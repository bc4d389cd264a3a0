// Menu layouts: the skin's menus carry every item the window binds by name,
// a chosen item reports its name, texts follow the language, and a broken
// file is refused with a reason.
#include <set>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/menu_layout.h"

using vandrel::ui::MenuLayoutItem;

class MenuLayoutTest : public QObject {
    Q_OBJECT

    static QString SkinFile(const char* relative) { return QStringLiteral(SKIN_DIR "/") + QLatin1String(relative); }

    static void CollectNames(const std::vector<MenuLayoutItem>& items, std::set<QString>& names) {
        for (const MenuLayoutItem& item : items) {
            if (item.items.empty() && !item.separator) names.insert(item.name);
            CollectNames(item.items, names);
        }
    }

private slots:
    void skinMenusCarryTheBoundItems() {
        struct Case {
            const char* file;
            std::set<QString> names;
        };
        const Case cases[] = {
            {"XML/Menus/menu.xml", {"about_menu", "setwnd_menu", "exit"}},
            {"XML/Menus/macro_action_menu.xml",
             {"left_click",
              "left_down",
              "left_up",
              "right_click",
              "right_down",
              "right_up",
              "middle_click",
              "middle_down",
              "middle_up",
              "forward_click",
              "forward_down",
              "forward_up",
              "back_click",
              "back_down",
              "back_up",
              "redio_previous_record_time",
              "redio_previous_constant_time",
              "redio_previous_ignore_time",
              "redio_later_record_time",
              "redio_later_constant_time",
              "redio_later_ignore_time",
              "macro_action_edit"}},
        };
        for (const Case& c : cases) {
            QString error;
            const auto items = vandrel::ui::LoadMenuLayout(SkinFile(c.file), &error);
            QVERIFY2(items.has_value(), qPrintable(error));
            std::set<QString> names;
            CollectNames(*items, names);
            QCOMPARE(names, c.names);
        }
    }

    void chosenItemsReportTheirNames() {
        const auto items = vandrel::ui::LoadMenuLayout(SkinFile("XML/Menus/macro_action_menu.xml"));
        QVERIFY(items.has_value());
        QMenu menu;
        QStringList chosen;
        vandrel::ui::FillMenu(menu, *items, [&chosen](const QString& name) { chosen << name; });
        QAction* leftClick = vandrel::ui::FindMenuAction(menu, QStringLiteral("left_click"));
        QAction* replace = vandrel::ui::FindMenuAction(menu, QStringLiteral("macro_action_edit"));
        QVERIFY(leftClick != nullptr && replace != nullptr);
        leftClick->trigger();
        replace->trigger();
        QCOMPARE(chosen, (QStringList{QStringLiteral("left_click"), QStringLiteral("macro_action_edit")}));
        // Without a language, texts are their ids; sub-menus keep theirs too.
        QCOMPARE(leftClick->text(), QStringLiteral("macro_menu_click"));
        QCOMPARE(menu.actions().first()->property("textid").toString(), QStringLiteral("macro_mouse_left"));
    }

    void brokenFilesAreRefusedWithAReason() {
        QTemporaryDir dir;
        struct Case {
            const char* content;  // nullptr: no file
        };
        const Case cases[] = {
            {nullptr}, {"<layout/>"}, {"<menu><item name=\"a\"><bogus/></item></menu>"}, {"<menu><item name=\"a\">"}};
        int n = 0;
        for (const Case& c : cases) {
            const QString path = dir.filePath(QStringLiteral("menu%1.xml").arg(n++));
            if (c.content != nullptr) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(c.content);
            }
            QString error;
            QVERIFY(!vandrel::ui::LoadMenuLayout(path, &error).has_value());
            QVERIFY2(error.contains(path), qPrintable(error));
        }
    }
};

QTEST_MAIN(MenuLayoutTest)
#include "menu_layout_test.moc"
