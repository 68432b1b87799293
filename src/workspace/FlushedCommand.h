#pragma once

// Every command that runs once the editor's page has handed over the
// writer's last words, and the one table of what each does to where the
// writer is. Only a command that takes the writer to another sheet holds
// the writer's input while it waits; that input then follows the writer
// there. Every other command leaves the keys and clicks to go on as typed:
// into the page, never into a window the command opens.
enum class FlushedCommand {
    // What the editor shows is replaced: another sheet, a board, several
    // sheets (a row click, New Sheet, an import, a file handed over).
    switchSheet,
    splitAtCursor,
    duplicate,
    merge,
    saveVersion,
    // A version saved with a name, or one restored, in the version history.
    nameVersion,
    restoreVersion,
    exportSelection,
    print,
    previewEbook,
    backUpNow,
    // The inspector's commands that read the sheet (a synopsis taken from
    // its first paragraph).
    sheetDetails,
};

constexpr bool takesTheWriterElsewhere(FlushedCommand command)
{
    switch (command) {
    case FlushedCommand::switchSheet:
    case FlushedCommand::splitAtCursor:
    case FlushedCommand::duplicate:
    case FlushedCommand::merge:
        return true;
    case FlushedCommand::saveVersion:
    case FlushedCommand::nameVersion:
    case FlushedCommand::restoreVersion:
    case FlushedCommand::exportSelection:
    case FlushedCommand::print:
    case FlushedCommand::previewEbook:
    case FlushedCommand::backUpNow:
    case FlushedCommand::sheetDetails:
        return false;
    }
    return false;
}
