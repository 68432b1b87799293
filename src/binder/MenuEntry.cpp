/*
 * Builds menu entries as plain values and searches nested lists of them. Each factory starts from
 * a default entry and sets just the fields its kind needs.
 */
#include "MenuEntry.h"

#include <QStringList>

MenuEntry MenuEntry::item(QString title, std::function<void()> action, Role role)
{
    MenuEntry entry;
    entry.title = std::move(title);
    entry.action = std::move(action);
    entry.role = role;
    return entry;
}

MenuEntry MenuEntry::toggle(QString title, bool checked, std::function<void()> action)
{
    MenuEntry entry = item(std::move(title), std::move(action));
    // Set even when false: having a value makes the entry checkable, and the value says whether it
    // is ticked.
    entry.checked = checked;
    return entry;
}

MenuEntry MenuEntry::separator()
{
    MenuEntry entry;
    entry.kind = Kind::separator;
    return entry;
}

MenuEntry MenuEntry::menu(QString title, QList<MenuEntry> entries)
{
    MenuEntry entry;
    entry.kind = Kind::submenu;
    entry.title = std::move(title);
    entry.submenu = std::move(entries);
    return entry;
}

QStringList menuTitles(const QList<MenuEntry>& entries)
{
    QStringList titles;
    for (const MenuEntry& entry : entries)
        titles.append(entry.kind == MenuEntry::Kind::separator ? QStringLiteral("—") : entry.title);
    return titles;
}

// An entry is tested before its submenu, and its submenu before the next sibling. The result
// points into the list passed in, so it must not outlive or survive a change to that list.
const MenuEntry* findMenuEntry(const QList<MenuEntry>& entries, const QString& title)
{
    for (const MenuEntry& entry : entries) {
        if (entry.kind != MenuEntry::Kind::separator && entry.title == title)
            return &entry;
        if (const MenuEntry* inner = findMenuEntry(entry.submenu, title))
            return inner;
    }
    return nullptr;
}
