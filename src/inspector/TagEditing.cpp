/*
 * Implements suggesting, adding and removing tags for one sheet. suggestions filters the
 * workspace's tags by the sheet's own tags and the typed text, ranks them by use and cuts the
 * list; commit and remove pass a one-sheet list to the shared tag operations, which do the actual
 * change.
 */
#include "TagEditing.h"

#include "ProjectDoc.h"
#include "SheetRef.h"
#include "TagOperations.h"
#include "Workspace.h"

#include <QCoreApplication>

#include <algorithm>

namespace TagEditing {

namespace {
constexpr qsizetype maximumSuggestions = 5;
}  // namespace

QStringList suggestions(const Workspace& workspace, const SheetRef& sheet, const QString& input)
{
    const QString query = input.trimmed();
    const QStringList own = sheet.tags();
    QList<TagUse> offered;
    for (const TagUse& use : workspace.allTags()) {
        if (own.contains(use.name, Qt::CaseInsensitive))
            continue;
        // Blank input skips this filter, so the most used tags are offered before anything is
        // typed.
        if (!query.isEmpty() && !use.name.contains(query, Qt::CaseInsensitive))
            continue;
        offered.append(use);
    }
    // The stable sort keeps equally used tags in the order allTags gave them; a plain sort could
    // shuffle them.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const TagUse& a, const TagUse& b) { return a.count > b.count; });
    QStringList names;
    // The cut comes after the sort, so the tags left out are the least used ones. Fewer than five
    // matches are returned as they are.
    for (qsizetype i = 0; i < std::min(offered.size(), maximumSuggestions); ++i)
        names.append(offered[i].name);
    return names;
}

QString suggestionsHeading(const QString& input)
{
    return input.trimmed().isEmpty() ? QCoreApplication::translate("TagEditor", "Used in this library")
                                     : QCoreApplication::translate("TagEditor", "Suggestions");
}

bool commit(const QString& name, const SheetPtr& sheet, const ProjectPtr& project, const Workspace& workspace)
{
    const QString trimmed = name.trimmed();
    // Blank input is refused before any tag operation runs.
    if (trimmed.isEmpty())
        return false;
    addTag(trimmed, {{sheet, project}}, workspace);
    return true;
}

void remove(const QString& tag, const SheetPtr& sheet, const ProjectPtr& project)
{
    removeTag(tag, {{sheet, project}});
}

QString removeTooltip(const QString& tag)
{
    return QCoreApplication::translate("TagEditor", "Remove “%1”").arg(tag);
}

}  // namespace TagEditing
