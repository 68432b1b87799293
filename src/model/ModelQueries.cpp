/*
 * Answers look-ups over the binder tree: sheets and groups by id or as lists, and tags across
 * projects. The recursive walks go depth first in binder order. The collecting ones fill a list of
 * shared pointers, while findSheet and holdsMoreSheetsThan go through anySheetItem and stop as
 * soon as the answer is known. Members such as ProjectDoc::sheet and Workspace::allTags are built
 * on these walks.
 */
#include "ModelQueries.h"
#include "SheetCounts.h"

#include "GroupRef.h"
#include "LocalizedOrder.h"
#include "ModelValues.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <QHash>

#include <algorithm>

namespace {

// Raised by ProjectDoc::allSheets and read through sheetListCopies; direct calls of collectSheets
// are not counted.
qint64 copies = 0;

void appendSheets(const QList<BinderItem>& items, QList<SheetPtr>& sheets)
{
    for (const BinderItem& item : items) {
        // Relies on an item being either a sheet or a group: without a sheet, group() is
        // dereferenced unchecked.
        if (const SheetPtr sheet = item.sheet())
            sheets.append(sheet);
        else
            appendSheets(item.group()->children(), sheets);
    }
}

void appendGroups(const QList<BinderItem>& items, QList<GroupPtr>& groups)
{
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group()) {
            // Added before its children are visited, which gives the pre-order; sheets are passed
            // over.
            groups.append(group);
            appendGroups(group->children(), groups);
        }
    }
}

template <typename Ptr>
Ptr firstWithID(const QList<Ptr>& objects, const QUuid& id)
{
    const auto found = std::find_if(objects.begin(), objects.end(), [&](const Ptr& object) { return object->id() == id; });
    return found == objects.end() ? nullptr : *found;
}

// The items of one kind (sheet or group) of a single level, in order.
template <typename Ptr>
QList<Ptr> itemsOfKind(const QList<BinderItem>& items, Ptr (BinderItem::*as)() const)
{
    QList<Ptr> found;
    for (const BinderItem& item : items) {
        // The accessor gives null for an item of the other kind, which filters it out. Groups are
        // not entered, so only this level is listed.
        if (Ptr object = (item.*as)())
            found.append(std::move(object));
    }
    return found;
}

bool carriesTag(const SheetRef& sheet, const QString& tag)
{
    const QStringList tags = sheet.tags();
    return std::any_of(tags.begin(), tags.end(),
                       [&](const QString& own) { return ModelValues::sameTextIgnoringCase(own, tag); });
}

}  // namespace

QList<SheetPtr> collectSheets(const QList<BinderItem>& items)
{
    QList<SheetPtr> sheets;
    appendSheets(items, sheets);
    return sheets;
}

QList<GroupPtr> collectGroups(const QList<BinderItem>& items)
{
    QList<GroupPtr> groups;
    appendGroups(items, groups);
    return groups;
}

bool anySheetItem(const QList<BinderItem>& items, const std::function<bool(const BinderItem&)>& stop)
{
    for (const BinderItem& item : items) {
        // A group is never passed to stop; it is entered instead, and a hit inside it ends the
        // walk at every level above.
        if (item.isSheet() ? stop(item) : anySheetItem(item.group()->children(), stop))
            return true;
    }
    return false;
}

bool holdsMoreSheetsThan(const QList<BinderItem>& items, qsizetype count)
{
    qsizetype seen = 0;
    // With a count of 2 and five sheets, seen goes 1, 2, 3 and the walk ends at the third sheet. A
    // count of 0 asks whether there is any sheet at all.
    return anySheetItem(items, [&](const BinderItem&) { return ++seen > count; });
}

SheetPtr findSheet(const QList<BinderItem>& items, const QUuid& id)
{
    SheetPtr found;
    anySheetItem(items, [&](const BinderItem& item) {
        // Compares ids on the item itself, so a sheet pointer is taken only for the match.
        if (item.id() != id)
            return false;
        found = item.sheet();
        return true;
    });
    return found;
}

GroupPtr findGroup(const QList<BinderItem>& items, const QUuid& id)
{
    for (const BinderItem& item : items) {
        const GroupPtr group = item.group();
        if (!group)
            continue;
        if (group->id() == id)
            return group;
        // A group's whole inside is searched before its next sibling, which keeps collectGroups'
        // order when an id occurs twice.
        if (GroupPtr inner = findGroup(group->children(), id))
            return inner;
    }
    return nullptr;
}

QString tagKey(const QString& tag)
{
    // An accented capital written as one character or as letter plus combining mark ends up as the
    // same composed small letter.
    return tag.toLower().normalized(QString::NormalizationForm_C);
}

qint64 sheetListCopies()
{
    return copies;
}

QList<SheetPtr> ProjectDoc::allSheets() const
{
    ++copies;
    return collectSheets(items());
}

QList<GroupPtr> ProjectDoc::allGroups() const
{
    return collectGroups(items());
}

SheetPtr ProjectDoc::sheet(const QUuid& id) const
{
    // The tree comes first, so a sheet found there wins over one in the trash. group() below has
    // no such fallback and looks only in the tree.
    if (SheetPtr inTree = findSheet(items(), id))
        return inTree;
    return firstWithID(trash(), id);
}

GroupPtr ProjectDoc::group(const QUuid& id) const
{
    return findGroup(items(), id);
}

bool ProjectDoc::isGuide() const
{
    if (isReadOnlyGuide())
        return true;
    // Without the read-only mark, the icon and the description must both match; either one alone
    // does not make a project the guide.
    return iconName() == guideIconName && projectDescription() == guideDescription;
}

QList<SheetPtr> GroupRef::childSheets() const
{
    return itemsOfKind(children(), &BinderItem::sheet);
}

QList<GroupPtr> GroupRef::subgroups() const
{
    return itemsOfKind(children(), &BinderItem::group);
}

ProjectPtr Workspace::project(const QUuid& id) const
{
    return firstWithID(projects(), id);
}

QList<SheetInProject> Workspace::sheetsWithTag(const QString& tag) const
{
    QList<SheetInProject> found;
    for (const ProjectPtr& project : projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            // Each sheet is tested once, so one that carries the tag in two spellings is still
            // listed once.
            if (carriesTag(*sheet, tag))
                found.append({sheet, project});
        }
    }
    return found;
}

QList<TagUse> Workspace::allTags() const
{
    // Rows stand in order of first appearance, and the hash maps a tag key to its row. For
    // "Draft", "plot", "draft" the first two make rows 0 and 1, and the third raises row 0 to 2,
    // still named "Draft".
    QList<TagUse> uses;
    QHash<QString, qsizetype> indexByKey;
    for (const ProjectPtr& project : projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            for (const QString& tag : sheet->tags()) {
                const QString key = tagKey(tag);
                const auto known = indexByKey.constFind(key);
                if (known != indexByKey.constEnd()) {
                    ++uses[*known].count;
                } else {
                    // Goes before the append, while uses.size() is still the index the new row
                    // will get.
                    indexByKey.insert(key, uses.size());
                    uses.append({tag, 1});
                }
            }
        }
    }
    // Sorting moves the rows and leaves the indexes in indexByKey out of date, so it has to wait
    // until counting is done.
    LocalizedOrder::stableSortByName(uses, [](const TagUse& use) { return use.name; });
    return uses;
}

std::optional<QString> Workspace::tagColor(const QString& tag) const
{
    // Keys are stored lower-cased; any spelling of the same text matches.
    const QString key = tagKey(tag);
    // A direct map look-up compares keys exactly and would miss a key stored in decomposed form,
    // hence the scan.
    const QMap<QString, QString> colors = tagColors();
    for (auto it = colors.constBegin(); it != colors.constEnd(); ++it) {
        if (ModelValues::sameText(it.key(), key))
            return it.value();
    }
    return std::nullopt;
}
