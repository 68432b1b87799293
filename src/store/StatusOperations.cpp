/*
 * Edits a project's list of statuses and clears statuses from its sheets and groups. Each edit of
 * the list works on a copy, hands it back with setStatuses and then saves the manifest. The two
 * clearing functions leave that save to their caller.
 */
#include "StatusOperations.h"

#include "Graphemes.h"
#include "GroupRef.h"
#include "JsonText.h"
#include "ModelValues.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetRef.h"

#include <QUuid>

#include <algorithm>

namespace {

constexpr qsizetype maxStatusNameLength = 40;

bool isSameName(const QString& a, const QString& b)
{
    return ModelValues::sameTextIgnoringCase(a, b);
}

bool isBuiltIn(const QString& id)
{
    return builtInStatusName(id).has_value();
}

// An entry of the list other than the one with exceptID already shows that name.
bool nameShownByOther(const QList<StatusDef>& statuses, const QString& name,
                      const std::optional<QString>& exceptID = std::nullopt)
{
    // Without an exceptID the comparison of ids is true for every entry, so the whole list is
    // searched.
    return std::any_of(statuses.begin(), statuses.end(), [&](const StatusDef& status) {
        return status.id != exceptID && isSameName(status.displayName(), name);
    });
}

// Clears the status of every sheet (binder tree, then trash) and group for
// which `clears` holds, rewriting each cleared sheet's meta block.
template <typename Clears>
void clearStatuses(ProjectDoc& project, const Clears& clears)
{
    for (const SheetPtr& sheet : project.allSheets() + project.trash()) {
        // An item without a status is skipped before the predicate runs, so its meta block is not
        // rewritten.
        if (const auto status = sheet->status(); status && clears(*status)) {
            sheet->setStatus(std::nullopt);
            syncSheetMetaBlock(*sheet, project);
        }
    }
    for (const GroupPtr& group : project.allGroups()) {
        if (const auto status = group->status(); status && clears(*status))
            group->setStatus(std::nullopt);
    }
}

}  // namespace

QString normalizeStatusName(const QString& name)
{
    // simplified() splits at exactly the Unicode White_Space characters.
    return Graphemes::left(name.simplified(), maxStatusNameLength).toString();
}

StatusDef addStatus(const QString& name, ProjectDoc& project)
{
    const QString base = normalizeStatusName(name);
    QList<StatusDef> statuses = project.statuses();
    QString candidate = base;
    // The number grows until no entry shows the name, ignoring case: with "Draft" and "Draft 2" in
    // the list, adding "draft" gives "draft 3".
    for (int number = 2; nameShownByOther(statuses, candidate); ++number)
        candidate = base + u' ' + QString::number(number);

    const StatusDef added{JsonText::uuidText(QUuid::createUuid()), candidate};
    statuses.append(added);
    project.setStatuses(statuses);
    ProjectStore::saveManifest(project);
    return added;
}

bool renameStatus(const QString& id, const QString& name, ProjectDoc& project)
{
    QList<StatusDef> statuses = project.statuses();
    const auto entry = std::find_if(statuses.begin(), statuses.end(), [&](const StatusDef& s) { return s.id == id; });
    if (entry == statuses.end())
        return false;

    const QString newName = normalizeStatusName(name);
    const std::optional<QString> builtIn = builtInStatusName(id);
    std::optional<QString> stored = newName;
    // A built-in status given an empty name, or exactly its built-in one, stores no name and so
    // falls back to the built-in name.
    if (newName.isEmpty() || newName == builtIn) {
        if (!builtIn)
            return false;  // a custom status always keeps a name
        stored = std::nullopt;
    }
    // The clash check needs the name that will be seen, not the stored one, which may be absent.
    // The entry itself is left out, so a change of case alone passes.
    const QString shown = stored.value_or(builtIn.value_or(id));
    if (nameShownByOther(statuses, shown, id))
        return false;
    // An unchanged name counts as success, but nothing is saved.
    if (entry->name == stored)
        return true;

    entry->name = stored;
    project.setStatuses(statuses);
    ProjectStore::saveManifest(project);
    return true;
}

void deleteStatus(const QString& id, ProjectDoc& project)
{
    QList<StatusDef> statuses = project.statuses();
    statuses.removeIf([&](const StatusDef& status) { return status.id == id; });
    project.setStatuses(statuses);
    // Items are cleared before the manifest is saved, so one save covers both changes. This runs
    // even when the list held no such id.
    clearStatusFromItems(project, id);
    ProjectStore::saveManifest(project);
}

void moveStatuses(const std::set<qsizetype>& offsets, qsizetype destination, ProjectDoc& project)
{
    const QList<StatusDef> statuses = project.statuses();
    QList<StatusDef> moving;
    QList<StatusDef> staying;
    qsizetype movingBelowDestination = 0;
    for (qsizetype position = 0; position < statuses.size(); ++position) {
        if (!offsets.contains(position)) {
            staying.append(statuses.at(position));
            continue;
        }
        moving.append(statuses.at(position));
        if (position < destination)
            ++movingBelowDestination;
    }
    // The destination counts positions in the old list, so moved entries that stood before it are
    // subtracted. Moving offset 0 of A B C D to destination 3 leaves B C D and inserts at 3 - 1 =
    // 2, giving B C A D. Destinations outside the list are clamped to its ends.
    const qsizetype insertAt = std::min(staying.size(), std::max<qsizetype>(0, destination - movingBelowDestination));
    QList<StatusDef> reordered = staying.first(insertAt) + moving + staying.sliced(insertAt);
    project.setStatuses(reordered);
    ProjectStore::saveManifest(project);
}

void clearStatusFromItems(ProjectDoc& project, const QString& id)
{
    clearStatuses(project, [&](const QString& status) { return status == id; });
}

void clearCustomStatuses(ProjectDoc& project)
{
    // What counts is whether the id has a built-in name, not whether the project's list holds it.
    clearStatuses(project, [](const QString& status) { return !isBuiltIn(status); });
}
