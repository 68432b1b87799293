#pragma once

#include "StatusDef.h"

#include <QList>
#include <QString>

#include <optional>

class ProjectDoc;

// The rules of the status-list editor. Every change goes straight to the
// project through the status operations, which save it; the editor keeps
// no copy of the list.
namespace StatusListEditing {

// "For “<title>”. Drag to put them in order, from not started to finished."
QString header(const QString& projectTitle);

// The list equals the six built-in statuses, in order, none renamed.
bool isDefaultList(const QList<StatusDef>& statuses);

// Commits a row's draft name through the rename rules and returns what the
// row shows next: the stored display name, or the draft untouched when the
// status has left the list meanwhile.
QString commitRow(const QString& id, const QString& draft, ProjectDoc& project);

// Adds "New Status" (made unique) and returns the id whose row takes focus.
QString addNewStatus(ProjectDoc& project);

// A status no sheet or group carries goes at once (true); otherwise the
// writer must confirm first (false, nothing changed).
bool deleteWithoutAsking(const QString& id, ProjectDoc& project);
// "Delete “<name>”?" and its message for the status's current use.
QString deleteTitle(const QString& displayName);
QString deleteMessage(qsizetype usage);

// With custom statuses in use the writer must confirm first (false);
// otherwise the defaults are restored at once (true).
bool restoreWithoutAsking(ProjectDoc& project);
QString restoreMessage(qsizetype usage);
// The six built-in statuses come back; items carrying a custom status lose
// it, and the project is saved.
void restoreDefaultStatuses(ProjectDoc& project);

}  // namespace StatusListEditing
