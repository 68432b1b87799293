/*
 * Counts how a project's sheets and groups are spread over its statuses, matching by status id.
 * The progress rows leave out reference sheets and the trash, while the usage counts take in both,
 * and groups as well.
 */
#include "StatusProgress.h"

#include "GroupRef.h"
#include "ProjectDoc.h"
#include "SheetRef.h"

#include <algorithm>

namespace {

template <typename List>
qsizetype countCarrying(const List& objects, const QString& id)
{
    return std::count_if(objects.begin(), objects.end(), [&](const auto& object) { return object->status() == id; });
}

}  // namespace

std::optional<StatusProgress> statusProgress(const ProjectDoc& project)
{
    QList<SheetPtr> counted = project.allSheets();
    counted.removeIf([](const SheetPtr& sheet) { return sheet->isReference(); });

    StatusProgress progress;
    for (const StatusDef& status : project.statuses())
        progress.rows.append({status, countCarrying(counted, status.id)});
    // Counted directly rather than as the rest of the rows' sum: a list that
    // holds one id twice would otherwise make it negative.
    progress.noStatus = std::count_if(counted.begin(), counted.end(),
                                      [&](const SheetPtr& sheet) { return !project.status(sheet->status()); });
    // Also true when no sheet is counted, since both sides are then 0. A caller that gets a result
    // can thus rely on at least one counted sheet having a listed status.
    if (progress.noStatus == counted.size())
        return std::nullopt;
    return progress;
}

qsizetype statusUsageCount(const QString& id, const ProjectDoc& project)
{
    return countCarrying(project.allSheets(), id) + countCarrying(project.trash(), id)
        + countCarrying(project.allGroups(), id);
}

qsizetype customStatusUsageCount(const ProjectDoc& project)
{
    qsizetype total = 0;
    for (const StatusDef& status : project.statuses()) {
        // The id decides what is custom, so a renamed built-in status stays out of the total.
        if (!builtInStatusName(status.id))
            total += statusUsageCount(status.id, project);
    }
    return total;
}
