#pragma once

#include "StatusDef.h"

#include <QList>

#include <optional>

class ProjectDoc;

// How many of a project's sheets stand at each status. Counted sheets are
// the binder tree's sheets that are not reference material; the trash never
// counts.
struct StatusProgress {
    struct Row {
        StatusDef status;
        qsizetype count = 0;

        bool operator==(const Row&) const = default;
    };

    // One row per entry of the project's status list, in list order.
    QList<Row> rows;
    // Counted sheets no row covers: without a status, or with an id the
    // list does not hold.
    qsizetype noStatus = 0;

    bool operator==(const StatusProgress&) const = default;
};

// Nothing when the list is empty or no counted sheet carries a listed status.
std::optional<StatusProgress> statusProgress(const ProjectDoc& project);

// Sheets (binder tree and trash) and groups carrying the id.
qsizetype statusUsageCount(const QString& id, const ProjectDoc& project);

// The usage counts of the list's custom statuses added up. Items carrying a
// custom id the list no longer holds are not counted.
qsizetype customStatusUsageCount(const ProjectDoc& project);
