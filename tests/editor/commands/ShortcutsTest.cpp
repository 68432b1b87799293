/*
 * Checks the shortcut table against itself and against the desktop's reserved keys, then checks
 * that the shortcuts named by the menu items and view toggles can be found in it.
 */
#include "FormatCommands.h"
#include "Shortcuts.h"
#include "ViewCommands.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(ShortcutsTest, NoTwoCommandsShareKeysAndNoneTakesTheDesktops)
{
    QSet<QString> seen;
    QSet<Shortcuts::Command> commands;
    for (const Shortcuts::Entry& entry : Shortcuts::all()) {
        const QString keys = QString::fromLatin1(entry.keys);
        EXPECT_FALSE(seen.contains(keys)) << entry.keys;
        EXPECT_FALSE(commands.contains(entry.command)) << entry.keys;
        EXPECT_FALSE(Shortcuts::reservedByDesktop().contains(keys, Qt::CaseInsensitive)) << entry.keys;
        EXPECT_FALSE(keys.contains(QLatin1String("Meta"))) << entry.keys;
        // Recorded after the checks, so an entry is compared with those before it and not with
        // itself.
        seen.insert(keys);
        commands.insert(entry.command);
    }
}

TEST(ShortcutsTest, EveryMenuShortcutIsInTheTable)
{
    QList<std::optional<Shortcuts::Command>> used;
    for (const auto& items : {FormatCommands::editItems(), FormatCommands::insertItems(), FormatCommands::formatItems(),
                              FormatCommands::highlightItems()}) {
        for (const EditorMenuItem& item : items)
            used.append(item.shortcut);
    }
    for (const ViewCommands::Toggle& toggle : ViewCommands::viewToggles())
        used.append(toggle.shortcut);
    // An item without a shortcut is fine and is skipped; one that names a command must get a
    // non-empty key text back.
    for (const std::optional<Shortcuts::Command>& shortcut : used) {
        if (shortcut) {
            EXPECT_FALSE(Shortcuts::keys(*shortcut).isEmpty());
        }
    }
}

}  // namespace
