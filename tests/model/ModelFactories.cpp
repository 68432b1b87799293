/*
 * Builds the sheets, groups and projects that the model tests share, and reads titles back from
 * them. The titleOf overloads cover the element types of the model's lists, which lets the titles
 * template in the header turn such a list into plain strings.
 */
#include "ModelFactories.h"

namespace ModelFactories {

namespace {
// A fixed instant in UTC, so what the factories build does not depend on the clock or the local
// time zone.
const QDateTime someDate(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
}

SheetPtr sheet(const QString& title, const QUuid& id)
{
    return SheetRef::create({.id = id,
                             .title = title,
                             .fileName = title + ".html",
                             .creationDate = someDate,
                             .lastModifiedDate = someDate});
}

GroupPtr group(const QString& title, const QUuid& id)
{
    return GroupRef::create({.id = id, .title = title, .creationDate = someDate, .lastModifiedDate = someDate});
}

ProjectPtr project(const QList<BinderItem>& items)
{
    // Each project gets a fresh id but the same folder and title, so tests holding more than one
    // can tell them apart only by id or content.
    return ProjectDoc::create({.id = QUuid::createUuid(),
                               .folderURL = "/library/Novel",
                               .title = "Novel",
                               .statuses = defaultStatuses(),
                               .creationDate = someDate,
                               .lastModifiedDate = someDate,
                               .items = items});
}

QString titleOf(const SheetPtr& sheet)
{
    return sheet->title();
}

QString titleOf(const GroupPtr& group)
{
    return group->title();
}

QString titleOf(const BinderItem& item)
{
    return item.title();
}

QString titleOf(const SheetInProject& pair)
{
    return pair.sheet->title();
}

}  // namespace ModelFactories
