// Menu layouts: the skin's menu files, read at run time like its window
// layouts, so a skin arranges its menus and the program binds the items by
// name.
//
//   <menu>
//     <item name="left_click" textid="macro_menu_left_click"/>
//     <separator/>
//     <item textid="macro_menu_record_before">
//       <item name="redio_previous_record_time" textid="..."/>
//     </item>
//   </menu>
//
// An item with items of its own opens a sub-menu; its name may be left out.
// A chosen item is reported by its name.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

class QAction;
class QMenu;

namespace vandrel::ui {

struct MenuLayoutItem {
    QString name;
    QString textId;
    bool separator = false;
    std::vector<MenuLayoutItem> items;  // a sub-menu when not empty
};

// The items of the menu file at `path`; nothing when it is missing or not a
// menu layout (`error` then says why).
std::optional<std::vector<MenuLayoutItem>> LoadMenuLayout(const QString& path, QString* error = nullptr);

// Adds the items to `menu`, their texts in the current language (each action
// and sub-menu keeps its text id in the "textid" property, see
// RetranslateMenu); choosing an item calls `chosen` with its name.
void FillMenu(QMenu& menu, const std::vector<MenuLayoutItem>& items, const std::function<void(const QString&)>& chosen);

// The texts of a filled menu, and of its sub-menus, in the current language.
void RetranslateMenu(QMenu& menu);

// The action of the item named `name` in a filled menu or its sub-menus;
// nullptr when there is none.
QAction* FindMenuAction(const QMenu& menu, const QString& name);

}  // namespace vandrel::ui
