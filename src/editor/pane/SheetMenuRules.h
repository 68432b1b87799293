#pragma once

#include "AtomicFile.h"

class ProjectDoc;
class SheetRef;

// Which commands of the editor's "More" menu a sheet allows. The read-only
// guide keeps its statuses, its shape and its versions; a sheet opened from
// the trash cannot be split. Reference, Show in File Manager, reading aloud,
// the inspector and export are always there.
struct SheetMenuState {
    bool statusEnabled = true;
    bool splitEnabled = true;
    bool versionsEnabled = true;  // Save Version and Version History…

    bool operator==(const SheetMenuState&) const = default;
};

SheetMenuState sheetMenuState(const SheetRef& sheet, const ProjectDoc& project);

// The "Reference" toggle: sets the flag and saves the manifest, also when the
// flag already had that value.
AtomicFile::Result setSheetIsReference(SheetRef& sheet, ProjectDoc& project, bool isReference);
