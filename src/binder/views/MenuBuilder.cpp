/*
 * Turns a list of menu entries into the items of a QMenu, in list order, calling itself for nested
 * lists. The caller's menu is added to, not cleared first.
 */
#include "MenuBuilder.h"

#include "StatusMenu.h"

#include <QMenu>

namespace MenuBuilder {

void fill(QMenu& menu, const QList<MenuEntry>& entries, const EditStatuses& editStatuses)
{
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::submenu: {
            QMenu* sub = menu.addMenu(entry.title);
            fill(*sub, entry.submenu, editStatuses);
            break;
        }
        // A set statusGroup wins; the entry's sheets are used only without one.
        case MenuEntry::Kind::statusMenu: {
            StatusMenu* status =
                entry.statusGroup
                    ? StatusMenu::forGroup(entry.statusGroup, entry.statusOwner, editStatuses, &menu)
                    : StatusMenu::forSheets(entry.statusSheets, entry.statusOwner, editStatuses, &menu);
            menu.addMenu(status);
            break;
        }
        case MenuEntry::Kind::action: {
            QAction* action = menu.addAction(entry.title);
            action->setEnabled(entry.enabled);
            // Three states: unset leaves a plain item, while false still makes it checkable, just
            // unticked.
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(*entry.checked);
            }
            if (entry.role == MenuEntry::Role::destructive)
                action->setProperty("destructive", true);
            // With the menu as context object, the connection ends when the menu is destroyed. An
            // entry without an action stays in the menu but does nothing.
            if (entry.action)
                QObject::connect(action, &QAction::triggered, &menu, entry.action);
            break;
        }
        }
    }
}

}  // namespace MenuBuilder
