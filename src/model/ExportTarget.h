#pragma once

#include <QList>
#include <QUuid>

// What a view asks the window to export: a whole project, one group of a
// project, or a list of sheets (in the order given). Only ids, so a target
// held while the editor delivers its last words names nothing stale; the
// window turns it into an export request.
struct ExportTarget {
    enum class Kind { project, group, sheets };

    static ExportTarget project(const QUuid& projectID) { return {Kind::project, projectID, {}, {}}; }
    static ExportTarget group(const QUuid& projectID, const QUuid& groupID)
    {
        return {Kind::group, projectID, groupID, {}};
    }
    static ExportTarget sheets(const QList<QUuid>& sheetIDs) { return {Kind::sheets, {}, {}, sheetIDs}; }

    Kind kind = Kind::project;
    QUuid projectID;  // the project, or the group's project
    QUuid groupID;    // the group; null otherwise
    QList<QUuid> sheetIDs;

    bool operator==(const ExportTarget&) const = default;
};
