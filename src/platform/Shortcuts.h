#pragma once

#include <QList>
#include <QString>

// The application's keyboard shortcuts, all in one table so that no two
// commands share a key and none takes a key the desktop keeps for itself
// (Ctrl+Alt+T, Ctrl+Alt+arrows, Ctrl+Alt+Delete). Keys are Qt's portable
// text ("Ctrl+Shift+K"); menus turn them into key sequences.
namespace Shortcuts {

enum class Command {
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    find,
    insertLink,
    insertAnnotation,
    bold,
    italic,
    underline,
    strikethrough,
    highlight,
    comment,
    heading1,
    heading2,
    heading3,
    paragraph,
    bulletList,
    numberedList,
    blockQuote,
    typewriterMode,
    focusMode,
    makeTextBigger,
    makeTextSmaller,
    actualSize,
    readAloud,
    // The main window's File, View and application commands.
    newSheet,
    newGroup,
    newProject,
    duplicate,
    splitAtCursor,
    importFiles,
    exportSelection,
    previewEbook,
    saveVersion,
    print,
    quit,
    editorMode,
    indexCardsMode,
    allColumns,
    listAndEditor,
    editorOnly,
    showInspector,
    settings,
    openProject,
    moveUp,
    moveDown,
    ebookReload,
};

struct Entry {
    Command command;
    const char* keys;
};

// Every command with a shortcut, in the order of the table.
const QList<Entry>& all();
// The keys of one command.
QString keys(Command command);

// Key combinations the desktop takes before any application sees them.
const QStringList& reservedByDesktop();

}  // namespace Shortcuts
