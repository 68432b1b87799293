#pragma once

#include "AtomicFile.h"
#include "ModelPtr.h"

class ProjectDoc;
class GroupRef;
class Workspace;

// A project's trash is a flat list of sheets that left its binder but keep
// their files; deleting for good sends the files to the system Trash. Groups
// never go to the trash: they are dissolved. Each operation saves what it
// changed and nothing else, and returns how the saving went.

// From anywhere in the binder to the end of the trash. A sheet that is not in
// the binder changes nothing and saves nothing.
AtomicFile::Result moveSheetToTrash(const SheetPtr& sheet, ProjectDoc& project);

// From the trash to the end of the binder's top level, whatever group it
// came from. For sheets of the trash only.
AtomicFile::Result restoreSheet(const SheetPtr& sheet, ProjectDoc& project);

// Out of the trash (and the binder, should it still be there) for good, its
// text, sidecar, versions and notes sent to the system Trash. The result
// names a file that could not go, else the manifest's save.
AtomicFile::Result deleteSheetPermanently(const SheetPtr& sheet, ProjectDoc& project);

// Deletes every trashed sheet of every project for good; saves only the
// projects whose trash held sheets. The result is the first failure.
AtomicFile::Result emptyTrash(Workspace& workspace);

// Puts the group's children where the group stood, in their order, and
// drops the group. No sheet is trashed and no date changes.
AtomicFile::Result deleteGroup(const GroupRef& group, ProjectDoc& project);
