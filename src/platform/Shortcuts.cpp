/*
 * Holds the program's keyboard shortcuts in one constant table and answers lookups from it. One
 * accessor hands out the whole table, another finds the keys of a single command, and a separate
 * list names combinations the desktop keeps for itself. The table has one row per command and no
 * combination twice, and none of its rows uses a reserved combination; nothing here enforces this,
 * so check all three when adding or changing a row.
 */
#include "Shortcuts.h"

#include <QStringList>

namespace Shortcuts {

namespace {

// Control-Command combinations of the original key layout become Ctrl+Shift:
// Ctrl+Alt with a digit is taken by the main window's view switch, and
// Ctrl+Alt+T opens a terminal on most desktops.
const QList<Entry> table{
    {Command::undo, "Ctrl+Z"},
    {Command::redo, "Ctrl+Shift+Z"},
    {Command::cut, "Ctrl+X"},
    {Command::copy, "Ctrl+C"},
    {Command::paste, "Ctrl+V"},
    {Command::selectAll, "Ctrl+A"},
    {Command::find, "Ctrl+F"},
    {Command::insertLink, "Ctrl+K"},
    {Command::insertAnnotation, "Ctrl+Shift+K"},
    {Command::bold, "Ctrl+B"},
    {Command::italic, "Ctrl+I"},
    {Command::underline, "Ctrl+U"},
    {Command::strikethrough, "Ctrl+Shift+X"},
    {Command::highlight, "Ctrl+Shift+H"},
    {Command::comment, "Ctrl+/"},
    {Command::heading1, "Ctrl+Shift+1"},
    {Command::heading2, "Ctrl+Shift+2"},
    {Command::heading3, "Ctrl+Shift+3"},
    {Command::paragraph, "Ctrl+Shift+0"},
    {Command::bulletList, "Ctrl+Shift+8"},
    {Command::numberedList, "Ctrl+Shift+7"},
    {Command::blockQuote, "Ctrl+Shift+B"},
    {Command::typewriterMode, "Ctrl+Shift+T"},
    {Command::focusMode, "Ctrl+Shift+F"},
    {Command::makeTextBigger, "Ctrl+="},
    {Command::makeTextSmaller, "Ctrl+-"},
    {Command::actualSize, "Ctrl+0"},
    {Command::readAloud, "Ctrl+Alt+R"},
    {Command::newSheet, "Ctrl+N"},
    {Command::newGroup, "Ctrl+Alt+N"},
    {Command::newProject, "Ctrl+Shift+N"},
    {Command::duplicate, "Ctrl+D"},
    {Command::splitAtCursor, "Ctrl+Alt+K"},
    {Command::importFiles, "Ctrl+Shift+I"},
    {Command::exportSelection, "Ctrl+Shift+E"},
    {Command::previewEbook, "Ctrl+Alt+P"},
    {Command::saveVersion, "Ctrl+S"},
    {Command::print, "Ctrl+P"},
    {Command::quit, "Ctrl+Q"},
    {Command::editorMode, "Ctrl+Alt+1"},
    {Command::indexCardsMode, "Ctrl+Alt+2"},
    {Command::allColumns, "Ctrl+1"},
    {Command::listAndEditor, "Ctrl+2"},
    {Command::editorOnly, "Ctrl+3"},
    {Command::showInspector, "Ctrl+Alt+I"},
    {Command::settings, "Ctrl+,"},
    {Command::openProject, "Ctrl+O"},
    {Command::moveUp, "Ctrl+Up"},
    {Command::moveDown, "Ctrl+Down"},
    {Command::ebookReload, "Ctrl+R"},
};

}  // namespace

// Returns the table itself, not a copy, in the order its rows are written. It is built during
// static initialization, so code in another file must not call this or the key lookup from its own
// static initializers.
const QList<Entry>& all()
{
    return table;
}

QString keys(Command command)
{
    // A linear search where the first match wins: bold gives "Ctrl+B". A second row for the same
    // command would appear in the full table but never be returned here.
    for (const Entry& entry : table) {
        if (entry.command == command)
            return QString::fromLatin1(entry.keys);
    }
    // A command with no row gives a null string, which callers can take as having no shortcut.
    return QString();
}

const QStringList& reservedByDesktop()
{
    // Built once, on the first call, and then shared by reference. Matching against it depends on
    // spelling, so modifiers must keep the table's order, Ctrl before Alt.
    static const QStringList reserved{
        QStringLiteral("Ctrl+Alt+T"),    QStringLiteral("Ctrl+Alt+Left"), QStringLiteral("Ctrl+Alt+Right"),
        QStringLiteral("Ctrl+Alt+Up"),   QStringLiteral("Ctrl+Alt+Down"), QStringLiteral("Ctrl+Alt+Del"),
    };
    return reserved;
}

}  // namespace Shortcuts
