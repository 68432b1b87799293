#pragma once

#include "ModelPtr.h"
#include "Navigation.h"

#include <QUuid>

#include <optional>

class Workspace;

// Where New Sheet, New Group and Import put their items: a project, and a
// group of it or its top level (no group).
struct InsertionTarget {
    ProjectPtr project;
    GroupPtr group;

    bool operator==(const InsertionTarget&) const = default;
};

// The target the sidebar selection (and, for the "All Sheets" and "Recent"
// rows, the selected sheet) points at. None for no selection, a tag, a
// project or group that is gone, an archived project, the archive and trash
// rows, and the read-only guide.
std::optional<InsertionTarget> insertionTarget(const std::optional<SidebarSelection>& selection,
                                               const std::optional<QUuid>& selectedSheetID,
                                               const Workspace& workspace);
