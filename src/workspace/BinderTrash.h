#pragma once

#include "ModelPtr.h"

class ProjectDoc;
class GroupRef;
class Workspace;

// A project's trash is a flat list of sheets that left its binder but keep
// their files; deleting for good sends the files to the system Trash. Groups
// never go to the trash: they are dissolved. Each operation saves what it
// changed and nothing else.

// From anywhere in the binder to the end of the trash. A sheet that is not in
// the binder changes nothing and saves nothing.
void moveSheetToTrash(const SheetPtr& sheet, ProjectDoc& project);

// From the trash to the end of the binder's top level, whatever group it
// came from. For sheets of the trash only.
void restoreSheet(const SheetPtr& sheet, ProjectDoc& project);

// Out of the trash (and the binder, should it still be there) for good, its
// text, sidecar, versions and notes sent to the system Trash.
void deleteSheetPermanently(const SheetPtr& sheet, ProjectDoc& project);

// Deletes every trashed sheet of every project for good; saves only the
// projects whose trash held sheets.
void emptyTrash(Workspace& workspace);

// Puts the group's children where the group stood, in their order, and
// drops the group. No sheet is trashed and no date changes.
void deleteGroup(const GroupRef& group, ProjectDoc& project);
