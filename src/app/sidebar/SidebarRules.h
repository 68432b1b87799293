#pragma once

#include "ModelPtr.h"
#include "Navigation.h"

#include <QColor>

#include <optional>

class Workspace;

// The rules behind the sidebar's rows and dialogs.
namespace SidebarRules {

// How far the project's manuscript (its non-reference sheets) is towards
// its word goal: 0 for no words, at least 0.04 once there are any, above 1
// past the goal.
double goalProgress(const ProjectDoc& project);
// The ring's tint: the project's colour until the goal is reached, green then.
QColor goalTint(const ProjectDoc& project);
// The ring shows for a word goal of at least 1.
bool showsGoalRing(const ProjectDoc& project);

// Out of the projects list into the archive, stamped and saved.
void archiveProject(ProjectDoc& project);

// After "Rename Tag": a selected tag follows the name the rename stored (the
// tag it merged into included); any other selection stays, and so does the
// tag when nothing was stored.
std::optional<SidebarSelection> selectionAfterTagRename(const QString& oldName,
                                                        const std::optional<QString>& storedName,
                                                        const std::optional<SidebarSelection>& selection);
// After "Delete Tag": a selected tag leaves nothing selected.
std::optional<SidebarSelection> selectionAfterTagDelete(const QString& tag,
                                                        const std::optional<SidebarSelection>& selection);

}  // namespace SidebarRules
