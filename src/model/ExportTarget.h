#pragma once

#include <QHashFunctions>
#include <QList>
#include <QUuid>

// What an export was asked for: a whole project, one group of a project, or
// sheets picked by id. Views hold only ids; the window turns a target into
// the compiled request once the editor's last words are saved.
struct ExportTarget {
    enum class Kind { project, group, sheets };

    Kind kind = Kind::sheets;
    // The project exported, or the project holding the group.
    QUuid projectID;
    QUuid groupID;
    // The sheets picked, possibly from several projects.
    QList<QUuid> sheetIDs;

    static ExportTarget project(const QUuid& projectID);
    static ExportTarget group(const QUuid& projectID, const QUuid& groupID);
    static ExportTarget sheets(const QList<QUuid>& sheetIDs);

    bool operator==(const ExportTarget&) const = default;
};

size_t qHash(const ExportTarget& target, size_t seed = 0);
