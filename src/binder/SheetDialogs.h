#pragma once

#include "ModelPtr.h"
#include "PendingEdit.h"
#include "SelectionBinding.h"

#include <QSet>
#include <QString>
#include <QUuid>

class Workspace;

// What the sheet dialogs do once the writer confirms, and their texts.
// Ids that name nothing any more are skipped.
namespace SheetDialogs {

// "Merge N sheets?" and its message.
QString mergeTitle(qsizetype count);
QString mergeMessage();
// Merges the binder sheets (guide left out) in library and binder order and
// selects the new sheet; fewer than two sheets do nothing. Returns why
// something could not be written, else empty.
QString confirmMerge(const QSet<QUuid>& ids, Workspace& workspace, const SelectionBinding& selection,
                  const FlushPendingEdit& flush);

// "Delete this sheet permanently?" or "Delete N sheets permanently?".
QString deleteTitle(qsizetype count);
QString deleteMessage();
// Deletes the trashed sheets for good and drops every id from the selection.
// Returns the first failure, else empty.
QString confirmDelete(const QSet<QUuid>& ids, Workspace& workspace, const SelectionBinding& selection);

// "Adds the tag to N sheets."
QString addTagMessage(qsizetype count);
void confirmAddTag(const QString& tag, const QSet<QUuid>& ids, Workspace& workspace);

}  // namespace SheetDialogs
