#include "ui/menu_layout.h"

#include <QFile>
#include <QMenu>
#include <QXmlStreamReader>

#include "ui/text_resources.h"

namespace vandrel::ui {
namespace {

// Reads the items up to the end of the element the reader is in.
std::vector<MenuLayoutItem> ReadItems(QXmlStreamReader& xml) {
    std::vector<MenuLayoutItem> items;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("separator")) {
            items.push_back({{}, {}, true, {}});
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("item")) {
            MenuLayoutItem item;
            item.name = xml.attributes().value(QLatin1String("name")).toString();
            item.textId = xml.attributes().value(QLatin1String("textid")).toString();
            item.items = ReadItems(xml);
            items.push_back(std::move(item));
        } else {
            xml.raiseError(QStringLiteral("unknown element <%1>").arg(xml.name()));
        }
    }
    return items;
}

QString Translated(const QString& textId) { return TextResources::Instance().Text(textId); }

}  // namespace

std::optional<std::vector<MenuLayoutItem>> LoadMenuLayout(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("menu")) {
        if (error != nullptr) *error = QStringLiteral("%1: not a menu layout").arg(path);
        return std::nullopt;
    }
    std::vector<MenuLayoutItem> items = ReadItems(xml);
    if (xml.hasError()) {
        if (error != nullptr)
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }
    return items;
}

void FillMenu(QMenu& menu, const std::vector<MenuLayoutItem>& items,
              const std::function<void(const QString&)>& chosen) {
    for (const MenuLayoutItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (!item.items.empty()) {
            QMenu* sub = menu.addMenu(Translated(item.textId));
            sub->setObjectName(item.name);
            sub->menuAction()->setProperty(kTextIdProperty, item.textId);
            FillMenu(*sub, item.items, chosen);
            continue;
        }
        QAction* action = menu.addAction(Translated(item.textId));
        action->setObjectName(item.name);
        action->setProperty(kTextIdProperty, item.textId);
        QObject::connect(action, &QAction::triggered, &menu, [chosen, name = item.name] { chosen(name); });
    }
}

void RetranslateMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const QVariant textId = action->property(kTextIdProperty);
        if (textId.isValid()) action->setText(Translated(textId.toString()));
        if (QMenu* sub = action->menu()) RetranslateMenu(*sub);
    }
}

QAction* FindMenuAction(const QMenu& menu, const QString& name) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == name) return action;
        if (const QMenu* sub = action->menu())
            if (QAction* found = FindMenuAction(*sub, name)) return found;
    }
    return nullptr;
}

}  // namespace vandrel::ui
