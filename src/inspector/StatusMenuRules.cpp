/*
 * Holds the rules behind status menus for sheets and groups: which choices exist, which one is
 * checked and what choosing one changes. Reading goes through the project's list, so an id it does
 * not hold appears as none. For several sheets, current feeds statusChoiceChecked, and apply
 * filters the sheets before handing them to setStatus.
 */
#include "StatusMenuRules.h"

#include "GroupRef.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetRef.h"
#include "SheetStatus.h"

#include <QCoreApplication>

#include <algorithm>

QList<StatusChoice> statusChoices(const ProjectDoc& owner)
{
    QList<StatusChoice> choices{{std::nullopt, QCoreApplication::translate("Status", "No Status")}};
    for (const StatusDef& status : owner.statuses())
        choices.append({status.id, status.displayName()});
    return choices;
}

bool statusChoiceChecked(const QList<std::optional<QString>>& current, const std::optional<QString>& value)
{
    // all_of is true for an empty list, so without the first test every choice would be checked
    // when there are no items. Mixed statuses check nothing.
    return !current.isEmpty()
        && std::all_of(current.begin(), current.end(), [&](const auto& entry) { return entry == value; });
}

QList<std::optional<QString>> SheetStatusTarget::current() const
{
    QList<std::optional<QString>> result;
    for (const SheetInProject& pair : sheets)
        result.append(sheetStatusChoice(*pair.sheet, *pair.project));
    return result;
}

void SheetStatusTarget::apply(const std::optional<QString>& value) const
{
    QList<SheetInProject> affected;
    for (const SheetInProject& pair : sheets) {
        // Each sheet is tested against its own project, as a selection can span projects with
        // different lists; clearing needs no such test.
        if (!value || pair.project->status(value))
            affected.append(pair);
    }
    setStatus(value, affected);
}

std::optional<QString> groupStatusChoice(const GroupRef& group, const ProjectDoc& project)
{
    const std::optional<StatusDef> status = project.status(group.status());
    return status ? std::optional(status->id) : std::nullopt;
}

void setGroupStatus(const std::optional<QString>& value, GroupRef& group, ProjectDoc& project)
{
    // Compares the raw stored id, not the one the menu shows: a group with an unlisted id reads as
    // No Status, yet choosing No Status still clears that id.
    if (project.isGuide() || group.status() == value)
        return;
    group.setStatus(value);
    ProjectStore::saveManifest(project);
}

std::optional<QString> sheetStatusChoice(const SheetRef& sheet, const ProjectDoc& project)
{
    const std::optional<StatusDef> status = project.status(sheet.status());
    return status ? std::optional(status->id) : std::nullopt;
}
