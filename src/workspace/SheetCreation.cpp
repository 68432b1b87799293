#include "SheetCreation.h"

#include "AutoNaming.h"
#include "BinderNesting.h"
#include "BinderTrash.h"
#include "BinderTree.h"
#include "Clock.h"
#include "ContainedFiles.h"
#include "CreationCounts.h"
#include "GroupRef.h"
#include "ProjectCreation.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetAsRead.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "SplitParts.h"
#include "TextHelpers.h"
#include "WordCounter.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <functional>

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

QString firstError(const QStringList& errors)
{
    for (const QString& error : errors) {
        if (!error.isEmpty())
            return error;
    }
    return {};
}

// Removes the files of a sheet this operation made a moment ago and gives
// up on: nothing of the writer's is in them.
void discardNewSheet(const SheetRef& sheet, const ProjectDoc& project)
{
    for (const QString& path : {sheetFileURL(sheet, project), sheetSidecarURL(sheet, project)}) {
        if (isInSheetsFolder(path, project))
            QFile::remove(path);
    }
}

// A sheet not yet in the binder whose files hold the text and sidecar; none,
// and the reason, when they cannot be written. `prepare` gives the sheet what
// its file's meta block shows before the text is written.
Creation<SheetPtr> freshSheet(const ProjectDoc& project, const QString& title, const QString& html,
                              const QString& sidecar, const std::function<void(SheetRef&)>& prepare = {})
{
    SheetWriteResult written;
    SheetPtr sheet = ProjectStore::newSheetFile(project, title, &written);
    if (prepare)
        prepare(*sheet);
    if (written && (prepare || !html.isEmpty() || !sidecar.isEmpty()))
        written = writeSheetFiles(*sheet, project, html, sidecar);
    if (!written) {
        discardNewSheet(*sheet, project);
        return {nullptr, firstError({written.htmlError, written.jsonError})};
    }
    return {sheet, {}};
}

}  // namespace

Creation<SheetPtr> newSheet(const ProjectPtr& project, const GroupPtr& parent, const QString& title,
                            const QString& html)
{
    const Creation<SheetPtr> made = freshSheet(*project, title, html, QString());
    if (!made.made)
        return made;
    if (!html.isEmpty())
        made.made->setWordCount(countWordsInHTML(html));
    append(BinderItem(made.made), parent, *project);
    CreationCounts::countSheetCreated();
    return {made.made, ProjectStore::saveManifest(*project).error};
}

Creation<GroupPtr> newGroup(const ProjectPtr& project, const GroupPtr& parent, const QString& title)
{
    if (!nestingFits(*project, parent, 1))
        return {nullptr, QCoreApplication::translate("SheetCreation", "Groups can’t be nested more than %1 deep.")
                             .arg(ProjectManifest::maxGroupDepth)};
    const QDateTime now = Clock::current().now();
    GroupPtr group = GroupRef::create(
        {.id = QUuid::createUuid(), .title = title, .isExpanded = true, .creationDate = now, .lastModifiedDate = now});
    append(BinderItem(group), parent, *project);
    CreationCounts::countGroupCreated();
    return {group, ProjectStore::saveManifest(*project).error};
}

Creation<SheetPtr> duplicateSheet(const SheetPtr& sheet, const ProjectPtr& project, const FlushPendingEdit& flush)
{
    flushPendingEdit(flush);
    const QString html = readTextOrEmpty(sheetFileURL(*sheet, *project), *project);
    const QString sidecar = readTextOrEmpty(sheetSidecarURL(*sheet, *project), *project);
    const Creation<SheetPtr> made =
        freshSheet(*project, sheet->title() + QStringLiteral(" copy"), html, sidecar, [&](SheetRef& copy) {
            copy.setSynopsis(sheet->synopsis());
            copy.setStatus(sheet->status());
        });
    if (!made.made)
        return made;
    const SheetPtr& copy = made.made;
    // Taken over, not recounted: the copy holds the same text.
    copy->setWordCount(sheet->wordCount());
    copy->setIsFavorite(sheet->isFavorite());
    copy->setIsReference(sheet->isReference());
    copy->setTags(sheet->tags());
    const NotesWriteResult notes = copySheetNotes(*sheet, *copy, *project);
    placeBehind(copy, sheet->id(), *project);
    const AtomicFile::Result saved = ProjectStore::saveManifest(*project);
    return {copy, firstError({notes.error, saved.error})};
}

Creation<SheetPtr> mergeSheets(const QList<SheetInProject>& sheets, const FlushPendingEdit& flush)
{
    if (sheets.size() < 2)
        return {};
    flushPendingEdit(flush);
    const SheetPtr& first = sheets.first().sheet;
    const ProjectPtr& home = sheets.first().project;

    QStringList texts;
    QStringList synopses;
    for (const SheetInProject& pair : sheets) {
        // Each read as the editor reads it: a comment or a raw-text element
        // one sheet leaves open would take in the sheets after it.
        texts.append(SheetAsRead::forReaders(
            stripMetaTags(readTextOrEmpty(sheetFileURL(*pair.sheet, *pair.project), *pair.project))));
        if (!pair.sheet->synopsis().isEmpty())
            synopses.append(pair.sheet->synopsis());
    }
    const QString html = texts.join(QStringLiteral("<hr>"));

    const Creation<SheetPtr> made =
        freshSheet(*home, first->title() + QStringLiteral(" (Merged)"), html, QString(), [&](SheetRef& merged) {
            merged.setSynopsis(synopses.join(u'\n'));
            merged.setStatus(firstListedStatus(sheets, *home));
        });
    if (!made.made)
        return made;
    const SheetPtr& merged = made.made;
    merged->setWordCount(countWordsInHTML(html));
    const NotesWriteResult notes = mergeSheetNotes(sheets, *merged, *home);
    merged->setTags(unionOfTags(sheets));
    placeBehind(merged, first->id(), *home);
    // The merged sheet is saved before any source leaves the binder; when it
    // cannot be, the sources stay where they are.
    if (const AtomicFile::Result saved = ProjectStore::saveManifest(*home); !saved)
        return {merged, saved.error};

    QStringList errors{notes.error};
    for (const SheetInProject& pair : sheets)
        errors.append(moveSheetToTrash(pair.sheet, *pair.project).error);
    return {merged, firstError(errors)};
}

Creation<SheetPtr> splitSheet(const SheetPtr& sheet, const ProjectPtr& project, const SplitParts& parts,
                              const SaveNamedVersion& saveVersion)
{
    const QDateTime now = Clock::current().now();
    // The whole text stays reachable whatever happens to the two halves.
    saveVersion(*sheet, *project, parts.whole, QCoreApplication::translate("SheetCreation", "Before Split"));

    std::optional<QString> title;
    if (DocumentActions::autoNameEnabled())
        title = DocumentActions::titleFromHTML(parts.after, splitTitleLength);
    // The part after the caret is safe in its own sheet before the first one
    // gives it up.
    const Creation<SheetPtr> made = freshSheet(*project, title.value_or(sheet->title() + QStringLiteral(" (2)")),
                                               parts.after, QString(), [&](SheetRef& second) {
                                                   second.setStatus(sheet->status());
                                                   second.setTags(sheet->tags());
                                                   second.setIsReference(sheet->isReference());
                                               });
    if (!made.made)
        return made;
    const SheetPtr& second = made.made;
    if (const SheetWriteResult written = writeSheetFiles(*sheet, *project, parts.before, QString()); !written) {
        discardNewSheet(*second, *project);
        return {nullptr, firstError({written.htmlError, written.jsonError})};
    }
    sheet->setWordCount(countWordsInHTML(parts.before));
    sheet->setLastModifiedDate(now);
    // An open editor reloads the rewritten file.
    sheet->raiseContentRevision();

    second->setWordCount(countWordsInHTML(parts.after));
    placeBehind(second, sheet->id(), *project);

    CreationCounts::countSheetCreated();
    const AtomicFile::Result saved = ProjectStore::saveManifest(*project);
    DocumentActions::scheduleAutoName(sheet, project);
    return {second, saved.error};
}
