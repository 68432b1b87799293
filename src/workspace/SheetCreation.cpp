#include "SheetCreation.h"

#include "AutoNaming.h"
#include "BinderTrash.h"
#include "BinderTree.h"
#include "Clock.h"
#include "ContainedFiles.h"
#include "CreationCounts.h"
#include "GroupRef.h"
#include "ProjectCreation.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "SplitParts.h"
#include "TextHelpers.h"
#include "WordCounter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The longest title a split gives the new sheet from its first paragraph.
constexpr qsizetype splitTitleLength = 50;

// Sheet files that cannot be read as UTF-8, or are links, count as empty text here.
QString readTextOrEmpty(const QString& path, const ProjectDoc& project)
{
    return ContainedFiles::readUtf8(path, project.folderURL()).value_or(QString());
}

// Right behind the sibling, wherever it is in the tree; at the end of the
// top level when the sibling is not in the tree.
void placeBehind(const SheetPtr& sheet, const QUuid& siblingID, ProjectDoc& project)
{
    QList<BinderItem> items = project.items();
    if (insertItemAfter(BinderItem(sheet), siblingID, items))
        project.setItems(items);
    else
        project.appendItem(BinderItem(sheet));
}

// At the end of the group, which then shows expanded, or of the top level.
void append(const BinderItem& item, const GroupPtr& parent, ProjectDoc& project)
{
    if (!parent) {
        project.appendItem(item);
        return;
    }
    parent->appendChild(item);
    parent->setIsExpanded(true);
}

// The status of the sheets that comes first in the project's list; statuses
// the project does not list are passed over.
std::optional<QString> firstListedStatus(const QList<SheetInProject>& sheets, const ProjectDoc& project)
{
    std::optional<qsizetype> best;
    for (const SheetInProject& pair : sheets) {
        const std::optional<qsizetype> position = project.statusIndex(pair.sheet->status());
        if (position && (!best || *position < *best))
            best = position;
    }
    if (!best)
        return std::nullopt;
    return project.statuses().at(*best).id;
}

// Every tag of the sheets in order, each once ignoring case, in the form
// first met.
QStringList unionOfTags(const QList<SheetInProject>& sheets)
{
    QStringList tags;
    QSet<QString> keys;
    for (const SheetInProject& pair : sheets) {
        for (const QString& tag : pair.sheet->tags()) {
            if (!keys.contains(tagKey(tag))) {
                keys.insert(tagKey(tag));
                tags.append(tag);
            }
        }
    }
    return tags;
}

}  // namespace

SheetPtr newSheet(const ProjectPtr& project, const GroupPtr& parent, const QString& title)
{
    SheetPtr sheet = ProjectStore::newSheetFile(*project, title);
    append(BinderItem(sheet), parent, *project);
    CreationCounts::countSheetCreated();
    ProjectStore::saveManifest(*project);
    return sheet;
}

GroupPtr newGroup(const ProjectPtr& project, const GroupPtr& parent, const QString& title)
{
    const QDateTime now = Clock::current().now();
    GroupPtr group = GroupRef::create(
        {.id = QUuid::createUuid(), .title = title, .isExpanded = true, .creationDate = now, .lastModifiedDate = now});
    append(BinderItem(group), parent, *project);
    CreationCounts::countGroupCreated();
    ProjectStore::saveManifest(*project);
    return group;
}

SheetPtr duplicateSheet(const SheetPtr& sheet, const ProjectPtr& project, const FlushPendingEdit& flush)
{
    flushPendingEdit(flush);
    SheetPtr copy = ProjectStore::newSheetFile(*project, sheet->title() + QStringLiteral(" copy"));
    copy->setSynopsis(sheet->synopsis());
    copy->setStatus(sheet->status());
    const QString html = readTextOrEmpty(sheetFileURL(*sheet, *project), *project);
    const QString sidecar = readTextOrEmpty(sheetSidecarURL(*sheet, *project), *project);
    (void)writeSheetFiles(*copy, *project, html, sidecar);  // a failure is logged there
    // Taken over, not recounted: the copy holds the same text.
    copy->setWordCount(sheet->wordCount());
    copy->setIsFavorite(sheet->isFavorite());
    copy->setIsReference(sheet->isReference());
    copy->setTags(sheet->tags());
    copySheetNotes(*sheet, *copy, *project);
    placeBehind(copy, sheet->id(), *project);
    ProjectStore::saveManifest(*project);
    return copy;
}

SheetPtr mergeSheets(const QList<SheetInProject>& sheets, const FlushPendingEdit& flush)
{
    if (sheets.size() < 2)
        return nullptr;
    flushPendingEdit(flush);
    const SheetPtr& first = sheets.first().sheet;
    const ProjectPtr& home = sheets.first().project;

    QStringList texts;
    QStringList synopses;
    for (const SheetInProject& pair : sheets) {
        texts.append(stripMetaTags(readTextOrEmpty(sheetFileURL(*pair.sheet, *pair.project), *pair.project)));
        if (!pair.sheet->synopsis().isEmpty())
            synopses.append(pair.sheet->synopsis());
    }
    const QString html = texts.join(QStringLiteral("<hr>"));

    SheetPtr merged = ProjectStore::newSheetFile(*home, first->title() + QStringLiteral(" (Merged)"));
    merged->setSynopsis(synopses.join(u'\n'));
    merged->setStatus(firstListedStatus(sheets, *home));
    (void)writeSheetFiles(*merged, *home, html, QString());  // a failure is logged there
    merged->setWordCount(countWordsInHTML(html));
    mergeSheetNotes(sheets, *merged, *home);
    merged->setTags(unionOfTags(sheets));
    placeBehind(merged, first->id(), *home);
    // The merged sheet is saved before any source leaves the binder.
    ProjectStore::saveManifest(*home);

    for (const SheetInProject& pair : sheets)
        moveSheetToTrash(pair.sheet, *pair.project);
    return merged;
}

SheetPtr splitSheet(const SheetPtr& sheet, const ProjectPtr& project, const SplitParts& parts,
                    const SaveNamedVersion& saveVersion)
{
    const QDateTime now = Clock::current().now();
    // The whole text stays reachable whatever happens to the two halves.
    saveVersion(*sheet, *project, parts.whole, QCoreApplication::translate("SheetCreation", "Before Split"));

    (void)writeSheetFiles(*sheet, *project, parts.before, QString());  // a failure is logged there
    sheet->setWordCount(countWordsInHTML(parts.before));
    sheet->setLastModifiedDate(now);
    // An open editor reloads the rewritten file.
    sheet->raiseContentRevision();

    std::optional<QString> title;
    if (DocumentActions::autoNameEnabled())
        title = DocumentActions::titleFromHTML(parts.after, splitTitleLength);
    SheetPtr second = ProjectStore::newSheetFile(*project, title.value_or(sheet->title() + QStringLiteral(" (2)")));
    second->setStatus(sheet->status());
    second->setTags(sheet->tags());
    second->setIsReference(sheet->isReference());
    (void)writeSheetFiles(*second, *project, parts.after, QString());
    second->setWordCount(countWordsInHTML(parts.after));
    placeBehind(second, sheet->id(), *project);

    CreationCounts::countSheetCreated();
    ProjectStore::saveManifest(*project);
    DocumentActions::scheduleAutoName(sheet, project);
    return second;
}
