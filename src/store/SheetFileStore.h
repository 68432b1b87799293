#pragma once

#include "AtomicFile.h"

#include <QString>

class ProjectDoc;
class SheetRef;

// A sheet's files inside its project folder: "sheets/<fileName>" (the HTML
// with its meta block) and the editor's sidecar "sheets/<base>.tiptap.json"
// beside it; its versions ("versions/<ID>/") and notes ("notes/<ID>.txt")
// belong to other stores but go to the Trash with it. Paths are absolute.
// Nothing here saves the manifest: callers that change a sheet through these
// functions save it themselves.

QString sheetFileURL(const SheetRef& sheet, const ProjectDoc& project);
QString sheetSidecarURL(const SheetRef& sheet, const ProjectDoc& project);

// True when the path names an entry directly inside the project's "sheets"
// folder. File names come from the manifest, which anything can edit, so a
// delete or a move of a sheet's files checks its paths with this first and
// never follows a name such as "../project.json" out of the folder.
bool isInSheetsFolder(const QString& path, const ProjectDoc& project);

struct SheetWriteResult {
    QString htmlError;  // why the HTML file was not written; empty when it was
    QString jsonError;  // the same for the sidecar

    bool ok() const { return htmlError.isEmpty() && jsonError.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// Writes the HTML with a fresh meta block and the sidecar (an empty json
// gives an empty file), both atomically and both every time. A failure of
// either is logged and reported; the other file is still written.
[[nodiscard]] SheetWriteResult writeSheetFiles(const SheetRef& sheet, const ProjectDoc& project, const QString& html,
                                               const QString& json);

// Brings the meta block of an existing file in line with the sheet's title,
// synopsis and status; writes only when it changed. A file that is not UTF-8
// text, or is a symbolic link, is left as it is. A failed write is logged
// and returned.
AtomicFile::Result syncSheetMetaBlock(const SheetRef& sheet, const ProjectDoc& project);

// Makes the file's id meta name this sheet (a missing file is created with
// the meta block alone). A file that is not UTF-8 text is left as it is.
void stampSheetID(const SheetRef& sheet, const ProjectDoc& project);

// Retitles the sheet and, unless the title still maps to the current file
// name (letter case aside), moves its file and sidecar to a free name made
// from the title. When the move fails, or the file name leads out of the
// "sheets" folder, the sheet keeps its file name and is only retitled. Returns the sheet's file name afterwards.
QString renameSheet(SheetRef& sheet, const ProjectDoc& project, const QString& newTitle);

// Sends the sheet's file, sidecar, versions folder and notes file to the
// Trash (see trashOrRemove) and forgets that the sheet had notes. A file name
// that leads out of the "sheets" folder is left alone and logged. Returns
// why an item could not go (empty when all went).
QString deleteSheetFiles(const SheetRef& sheet, ProjectDoc& project);

// Shows the sheet's file in the file manager, or its "sheets" folder when
// the file is missing.
void revealSheetInFinder(const SheetRef& sheet, const ProjectDoc& project);

// Moves the item to the Trash; when that fails, logs why and deletes it.
// Only for what the writer asked to be deleted for good. Returns why it is
// still there, or nothing when it is gone.
QString trashOrRemove(const QString& path);
