/*
 * Filters the binder tree by status: sheets are judged one by one, and groups by a recursive look
 * at their children.
 */
#include "StatusFilter.h"

#include "GroupRef.h"
#include "ProjectDoc.h"
#include "SheetRef.h"

namespace {

bool keepsSheet(const SheetRef& sheet, const ProjectDoc& project, const StatusFilter& filter)
{
    const std::optional<QString> status = sheet.status();
    const bool listed = project.status(status).has_value();
    if (filter.kind() == StatusFilter::Kind::noStatus)
        return !listed;
    // A status the project's list lacks is dropped here even when the filter names that very id.
    return listed && *status == filter.statusID();
}

}  // namespace

QList<BinderItem> filterBinderItems(const QList<BinderItem>& items, const ProjectDoc& project,
                                    const StatusFilter& filter)
{
    if (filter.kind() == StatusFilter::Kind::all)
        return items;
    QList<BinderItem> kept;
    for (const BinderItem& item : items) {
        // The recursive result only answers whether anything is kept, so an empty group is
        // dropped.
        const bool keep = item.isGroup()
            ? !filterBinderItems(item.group()->children(), project, filter).isEmpty()
            : keepsSheet(*item.sheet(), project, filter);
        if (keep)
            kept.append(item);
    }
    return kept;
}
