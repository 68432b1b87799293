#pragma once

#include "StatusDef.h"

#include <QString>

#include <set>

class ProjectDoc;

// Edits of a project's status list, as the status list editor makes them.
// Those that change the list save the manifest; the two clearing operations
// leave saving to their caller. Clearing a status from a sheet also rewrites
// its file's meta block, which carries the status id.

// White-space runs become one space, the ends are trimmed, and at most 40
// characters (grapheme clusters) are kept.
QString normalizeStatusName(const QString& name);

// Appends a custom status with a fresh id, named after `name` made unique
// among the list's display names ("New Status 2", "New Status 3" …).
StatusDef addStatus(const QString& name, ProjectDoc& project);

// Gives the status a new name. A built-in status given an empty name or its
// own built-in name goes back to the built-in name. Refused (false, nothing
// changes) for an unknown id, an empty name for a custom status, or a name
// another status of the list already shows, letter case aside.
bool renameStatus(const QString& id, const QString& name, ProjectDoc& project);

// Removes every entry with the id and clears it from sheets and groups.
void deleteStatus(const QString& id, ProjectDoc& project);

// Moves the entries at `offsets` (positions in the list) together, in their
// order, before `destination` (a position in the list before the move).
// Offsets outside the list are ignored. Saves even when nothing moved.
void moveStatuses(const std::set<qsizetype>& offsets, qsizetype destination, ProjectDoc& project);

// Takes the status off every sheet (binder tree and trash) and group.
void clearStatusFromItems(ProjectDoc& project, const QString& id);

// Takes every status that is not built in off every sheet and group, whether
// the list still holds it or not.
void clearCustomStatuses(ProjectDoc& project);
