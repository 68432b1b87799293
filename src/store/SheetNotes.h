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
// A file exists only while its notes hold more than white space; a missing
// or unreadable file reads as no notes. ProjectDoc::notedSheetIDs mirrors
// which sheets have a file.

QString sheetNotesURL(const SheetRef& sheet, const ProjectDoc& project);
QString projectNotesURL(const ProjectDoc& project);

// Writes the text as it is, or removes the file when the text is blank.
// A failed write is logged. Leaves notedSheetIDs alone.
void writeNotesFile(const QString& text, const QString& url, const ProjectDoc& project);

// Writes a sheet's notes and records whether it now has any (following the
// text, not the outcome of the write).
void saveSheetNotes(const QString& text, const SheetRef& sheet, ProjectDoc& project);

QString loadSheetNotes(const SheetRef& sheet, const ProjectDoc& project);
QString loadProjectNotes(const ProjectDoc& project);

// The ids named by the "<UUID>.txt" files of the notes folder.
QSet<QUuid> scanNotedSheetIDs(const ProjectDoc& project);

// Gives a duplicate the source sheet's notes (blank notes copy nothing).
void copySheetNotes(const SheetRef& source, const SheetRef& target, ProjectDoc& project);

// Gives the target the trimmed notes of the sheets, in order, separated by a
// blank line; writes nothing when they are all blank.
void mergeSheetNotes(const QList<SheetInProject>& sheets, const SheetRef& target,
                     ProjectDoc& project);

// Moves the sheet's notes file to the other project, replacing one there.
void moveSheetNotes(const SheetRef& sheet, ProjectDoc& from, ProjectDoc& to);

// At most maxLines non-blank lines of the sheet's notes, trimmed, cut to
// maxLength characters with "…". Cached per sheet until its notes are saved.
QString notesPreview(const SheetRef& sheet, const ProjectDoc& project, qsizetype maxLines, qsizetype maxLength);
