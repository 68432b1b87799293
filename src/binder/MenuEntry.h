#pragma once

#include "ModelPtr.h"
#include "ModelQueries.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One item of a context menu, as the binder's menus describe them without
// widgets; the views turn a list of entries into a menu.
struct MenuEntry {
    enum class Kind {
        action,
        separator,
        submenu,
        // The "Status" menu of sheets or of a group, built by the status views.
        statusMenu,
    };
    enum class Role { plain, destructive };

    Kind kind = Kind::action;
    QString title;
    Role role = Role::plain;
    bool enabled = true;
    // Checkable when present.
    std::optional<bool> checked;
    std::function<void()> action;
    QList<MenuEntry> submenu;

    // The status menu's owner, and the sheets or the group it applies to.
    ProjectPtr statusOwner;
    QList<SheetInProject> statusSheets;
    GroupPtr statusGroup;

    static MenuEntry item(QString title, std::function<void()> action, Role role = Role::plain);
    static MenuEntry toggle(QString title, bool checked, std::function<void()> action);
    static MenuEntry separator();
    static MenuEntry menu(QString title, QList<MenuEntry> entries);
};

// The titles of the entries, a separator as "—", for tests and logs.
QStringList menuTitles(const QList<MenuEntry>& entries);
// The first entry with that title, searched depth first; null when none.
const MenuEntry* findMenuEntry(const QList<MenuEntry>& entries, const QString& title);
