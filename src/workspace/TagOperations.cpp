/*
 * Adds, removes, renames, recolours and deletes tags, which are plain strings on the sheets, with
 * colours kept apart in a workspace map under tagKey. Names match ignoring case, so a typed name
 * is first looked up among the library's tags before it is stored. Adding and removing note the
 * touched projects and save after the loop, while a rename saves project by project. Deletion is
 * built from the colour and removal steps.
 */
#include "TagOperations.h"

#include "ChangedProjects.h"
#include "Graphemes.h"
#include "ModelValues.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <algorithm>

namespace {

constexpr qsizetype maxTagLength = 40;

bool isSameTag(const QString& a, const QString& b)
{
    return ModelValues::sameTextIgnoringCase(a, b);
}

bool carries(const QStringList& tags, const QString& tag)
{
    return std::any_of(tags.begin(), tags.end(), [&](const QString& own) { return isSameTag(own, tag); });
}

QString cutToTagLength(const QString& name)
{
    return Graphemes::left(name, maxTagLength).toString();
}

// The library's own form of the tag (first met, ignoring case), if it has it.
template <typename Skips>
std::optional<QString> existingForm(const Workspace& workspace, const QString& name, const Skips& skips)
{
    for (const TagUse& use : workspace.allTags()) {
        if (isSameTag(use.name, name) && !skips(use.name))
            return use.name;
    }
    return std::nullopt;
}

// Every sheet of the project: binder tree first, then the trash.
QList<SheetInProject> everySheet(const ProjectPtr& project)
{
    QList<SheetInProject> sheets;
    // Without the trash, a sheet lying there would keep the old tag after a rename or deletion.
    for (const SheetPtr& sheet : project->allSheets() + project->trash())
        sheets.append({sheet, project});
    return sheets;
}

}  // namespace

std::optional<QString> normalizeTagName(const QString& name, const Workspace& workspace)
{
    // simplified() splits at every Unicode white-space character.
    const QString collapsed = name.simplified();
    if (collapsed.isEmpty())
        return std::nullopt;
    // The cut comes before the lookup, so an overlong name can still match a tag equal to its
    // shortened form. With "Draft" in the library, "  draft " collapses to "draft" and comes back
    // as "Draft".
    const QString cut = cutToTagLength(collapsed);
    return existingForm(workspace, cut, [](const QString&) { return false; }).value_or(cut);
}

void addTag(const QString& name, const QList<SheetInProject>& sheets, const Workspace& workspace)
{
    const std::optional<QString> tag = normalizeTagName(name, workspace);
    if (!tag)
        return;
    ChangedProjects changed;
    for (const SheetInProject& pair : sheets) {
        const QStringList tags = pair.sheet->tags();
        // A sheet with "Draft" gets no second "draft", and is no reason to save its project.
        if (carries(tags, *tag))
            continue;
        pair.sheet->setTags(tags + QStringList{*tag});
        changed.note(pair.project);
    }
    changed.saveAll();
}

void removeTag(const QString& name, const QList<SheetInProject>& sheets)
{
    ChangedProjects changed;
    for (const SheetInProject& pair : sheets) {
        QStringList tags = pair.sheet->tags();
        // Zero removals leave the sheet and its project untouched. The name is compared as given,
        // without collapsing its spaces.
        if (tags.removeIf([&](const QString& own) { return isSameTag(own, name); }) == 0)
            continue;
        pair.sheet->setTags(tags);
        changed.note(pair.project);
    }
    changed.saveAll();
}

void setTagColor(const std::optional<QString>& colorKey, const QString& tag, Workspace& workspace)
{
    const QString key = tagKey(tag);
    QMap<QString, QString> colors = workspace.tagColors();
    const auto current = colors.constFind(key);
    // Having no colour is held as nullopt, so clearing a tag without one counts as unchanged and
    // writes nothing.
    const std::optional<QString> currentKey =
        current == colors.constEnd() ? std::nullopt : std::optional<QString>(current.value());
    if (currentKey == colorKey)
        return;
    if (colorKey)
        colors.insert(key, *colorKey);
    else
        colors.remove(key);
    workspace.setTagColors(colors);
    ProjectStore::saveTagColors(workspace);
}

std::optional<QString> renameTag(const QString& oldName, const QString& newName, Workspace& workspace)
{
    const QString collapsed = newName.simplified();
    if (collapsed.isEmpty())
        return std::nullopt;
    // Forms of the old tag are passed over, so a case-only rename takes the
    // case as typed. The match uses the uncut name.
    const QString newTag = existingForm(workspace, collapsed, [&](const QString& form) {
                               return isSameTag(form, oldName);
                           }).value_or(cutToTagLength(collapsed));

    QMap<QString, QString> colors = workspace.tagColors();
    if (const auto oldColor = colors.find(tagKey(oldName)); oldColor != colors.end()) {
        const QString color = oldColor.value();
        // Erased before the check below: for "Draft" to "draft" both names share one key, and the
        // freed key takes the colour back.
        colors.erase(oldColor);
        // A colour the new name already has wins.
        if (!colors.contains(tagKey(newTag)))
            colors.insert(tagKey(newTag), color);
        workspace.setTagColors(colors);
        ProjectStore::saveTagColors(workspace);
    }

    for (const ProjectPtr& project : workspace.projects()) {
        bool projectChanged = false;
        for (const SheetInProject& pair : everySheet(project)) {
            const QStringList before = pair.sheet->tags();
            if (!carries(before, oldName))
                continue;
            QStringList after = before;
            // Both names go and one is appended, so a sheet with both ends up with a single tag:
            // Draft, Plot, Final with Draft renamed to Final becomes Plot, Final.
            after.removeIf([&](const QString& own) { return isSameTag(own, oldName) || isSameTag(own, newTag); });
            after.append(newTag);
            // Equal only when the tag was already last and spelled this way.
            if (after == before)
                continue;
            pair.sheet->setTags(after);
            projectChanged = true;
        }
        if (projectChanged)
            ProjectStore::saveManifest(*project);
    }
    // The form actually stored, which may differ from the typed one in case or length; it is
    // returned even when no sheet carried the old tag.
    return newTag;
}

void deleteTag(const QString& tag, Workspace& workspace)
{
    // The colour lives outside the sheets, so taking the tag off them would leave it behind.
    setTagColor(std::nullopt, tag, workspace);
    for (const ProjectPtr& project : workspace.projects())
        removeTag(tag, everySheet(project));
}
