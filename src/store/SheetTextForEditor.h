#pragma once

#include <QString>

class ProjectDoc;
class SheetRef;

// The text a sheet opens with in the editor: its file without the meta
// block. A missing file opens as an empty sheet that the first save creates.
// A file in an older encoding is read with the charset it declares, else as
// Windows-1252, and saved back as UTF-8. A file that is there but cannot be
// read at all opens as an empty, unsaved sheet with the reason, so no save
// can replace what it holds.
struct SheetTextForEditor {
    QString html;
    // Why the file could not be read; empty when it could (or is missing).
    QString unreadableReason;

    bool isSaveable() const { return unreadableReason.isEmpty(); }
};

SheetTextForEditor readSheetForEditor(const SheetRef& sheet, const ProjectDoc& project);
