#pragma once

#include "ModelQueries.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

class ProjectDoc;
class SheetRef;

// Notes beside the text: plain UTF-8 files in the project's "notes" folder,
// "<ID>.txt" for a sheet (upper-case id) and "project.txt" for the project.
// A file exists only while its notes hold more than white space.
// ProjectDoc::notedSheetIDs mirrors which sheets have a file. A file that is
// there but cannot be read (not UTF-8, a symbolic link, no permission) is
// never overwritten, removed or dropped by what copies notes along.

QString sheetNotesURL(const SheetRef& sheet, const ProjectDoc& project);
QString projectNotesURL(const ProjectDoc& project);

// What reading a notes file found: no file, its text (empty for an empty
// file), or a file that could not be read, with the reason.
struct NotesRead {
    enum class State { missing, read, unreadable };

    State state = State::missing;
    QString text;
    QString error;

    bool isMissing() const { return state == State::missing; }
    bool isUnreadable() const { return state == State::unreadable; }
    // No notes to show: no file, or one holding only white space.
    bool isBlank() const { return state != State::unreadable && text.trimmed().isEmpty(); }
};

struct NotesWriteResult {
    QString error;  // names the file and the reason; empty on success

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// Writes the text as it is, or removes the file when the text is blank.
// A failure is logged and returned. Leaves notedSheetIDs alone.
NotesWriteResult writeNotesFile(const QString& text, const QString& url, const ProjectDoc& project);

// Writes a sheet's notes and records whether it now has any (following the
// text, not the outcome of the write, which is returned).
NotesWriteResult saveSheetNotes(const QString& text, const SheetRef& sheet, ProjectDoc& project);

NotesRead loadSheetNotes(const SheetRef& sheet, const ProjectDoc& project);
NotesRead loadProjectNotes(const ProjectDoc& project);

// The ids named by the "<UUID>.txt" files of the notes folder.
QSet<QUuid> scanNotedSheetIDs(const ProjectDoc& project);

// Gives a duplicate the source sheet's notes (blank notes copy nothing). A
// notes file that cannot be read as text is copied byte for byte.
NotesWriteResult copySheetNotes(const SheetRef& source, const SheetRef& target, ProjectDoc& project);

// Gives the target the trimmed notes of the sheets, in order, separated by a
// blank line; writes nothing when they are all blank. Notes that cannot be
// read stay with their own sheet, untouched.
NotesWriteResult mergeSheetNotes(const QList<SheetInProject>& sheets, const SheetRef& target,
                                 ProjectDoc& project);

// Moves the sheet's notes file to the other project, replacing one there; its
// bytes move as they are, read or not.
NotesWriteResult moveSheetNotes(const SheetRef& sheet, ProjectDoc& from, ProjectDoc& to);

// At most maxLines non-blank lines of the sheet's notes, trimmed, cut to
// maxLength characters with "…". Cached per sheet until its notes are saved.
QString notesPreview(const SheetRef& sheet, const ProjectDoc& project, qsizetype maxLines, qsizetype maxLength);
