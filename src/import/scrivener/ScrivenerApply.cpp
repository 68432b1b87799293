/*
 * Turns an import plan into a project folder on disk, and then into a project of the workspace.
 * The model is built first, outside the workspace, while the content of its files is queued in a
 * staging object; the staging then writes the queue, and only after a successful write does the
 * project join the library. One entry point does all this in a single blocking call, the other
 * writes on a worker thread and keeps the first and last steps on the calling thread. The staging
 * object carries the state between steps: the queued files and their titles, the new tag colours
 * and the counts.
 */
#include "ScrivenerImportPlan.h"
#include "ScrivenerImportStaging.h"

#include "Clock.h"
#include "CreationCounts.h"
#include "FileNames.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

namespace {

using Plan = ScrivenerImportPlan;

// Free functions have no class to supply a translation context, so the context is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("ScrivenerImportPlan", text);
}

// Tag names as the library keeps them: single spaces, at most 40 characters.
QString normalizedTagName(const QString& name)
{
    QString joined = name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ');
    // The limit counts UTF-16 units. When the unit at index 39 is the first half of a surrogate
    // pair, a cut at 40 would keep that half without its partner, so the cut moves to 39. Reading
    // index 39 is valid because the size is over 40 here.
    if (joined.size() > 40)
        joined.truncate(joined.at(39).isHighSurrogate() ? 39 : 40);
    return joined;
}

QDateTime now()
{
    return Clock::current().now();
}

// Works depth first: the children of a group, with their files already queued, exist before the
// group that takes them. A sheet node ends the recursion.
BinderItem makeBinderItem(const Plan::Node& node, ScrivenerImportStaging& staging)
{
    if (const Plan::Sheet* sheet = node.sheet())
        return BinderItem(Plan::createSheet(*sheet, staging));
    const Plan::Group& planned = *node.group();
    QList<BinderItem> children;
    for (const Plan::Node& child : planned.children)
        children.append(makeBinderItem(child, staging));
    // A group without a creation date counts as created now, and one without a modification date
    // takes the creation date chosen here. With neither, both dates are the same instant, because
    // the value is read once.
    const QDateTime created = planned.created.value_or(now());
    ++staging.groups;
    return BinderItem(GroupRef::create({.id = QUuid::createUuid(),
                                        .title = planned.title,
                                        .isExpanded = false,
                                        .children = children,
                                        .synopsis = planned.synopsis,
                                        .status = Plan::statusID(planned.statusTitle, *staging.project),
                                        .creationDate = created,
                                        .lastModifiedDate = planned.modified.value_or(created)}));
}

// Flattens nested groups into one list in binder order; the groups themselves are dropped. The
// pointers lead into the plan's own nodes, so they hold only while those nodes stay where they
// are.
void collectSheets(const std::vector<Plan::Node>& nodes, QList<const Plan::Sheet*>& sheets)
{
    for (const Plan::Node& node : nodes) {
        if (const Plan::Sheet* sheet = node.sheet())
            sheets.append(sheet);
        else
            collectSheets(node.group()->children, sheets);
    }
}

// The sheet a project with nothing else gets, holding only its meta block.
SheetPtr untitledSheet(ScrivenerImportStaging& staging)
{
    const QString title = tr("Untitled");
    SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                       .title = title,
                                       .fileName = staging.takeSheetFileName(title),
                                       .creationDate = now(),
                                       .lastModifiedDate = now()});
    const ProjectDoc& project = *staging.project;
    // The sheet's text is empty, but the file still carries the meta block. Unlike createSheet(),
    // this function does not raise the count of sheets made.
    staging.addFile(sheetFileURL(*sheet, project), embedMetaBlock({}, *sheet).toUtf8(), title);
    staging.addFile(sheetSidecarURL(*sheet, project), QByteArray(), title);
    return sheet;
}

// Either the staging is set and the error is empty, or the staging is null and the error says why.
// Callers test the staging pointer.
struct Prepared {
    std::shared_ptr<ScrivenerImportStaging> staging;
    QString error;
};

// Everything but the writing, on the main thread: the model of the new
// project, outside the workspace, and the bytes of each of its files.
Prepared prepare(const Plan& plan, const QString& name, const QSet<QUuid>& included, const Workspace& workspace)
{
    const QString title = name.isEmpty() ? plan.name : name;
    // An empty reason means success. This is the only failure reported before the writing starts,
    // and it comes before any staging exists.
    if (const QString reason = ProjectStore::createDirectory(workspace.rootURL()); !reason.isEmpty())
        return {nullptr, tr("The folder “%1” could not be created: %2").arg(workspace.rootURL(), reason)};
    const QString folder = ProjectStore::uniqueProjectFolder(workspace.rootURL(), title);
    // The statuses go in at creation because groups and sheets look up their status ID in this
    // project further down. The title is read back from the folder, so a name changed to make the
    // folder unique shows in the title too.
    ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(),
                                             .folderURL = folder,
                                             .title = QFileInfo(folder).fileName(),
                                             .wordCountGoal = plan.wordGoal,
                                             .deadline = plan.deadline,
                                             .statuses = Plan::statusList(plan.statusTitles),
                                             .creationDate = now(),
                                             .lastModifiedDate = now()});
    project->setWritingDays(plan.writingDays);
    auto staging = std::make_shared<ScrivenerImportStaging>(project, workspace);

    QList<BinderItem> items;
    QList<SheetPtr> trash;
    for (const Plan::Section& section : plan.sections) {
        // The draft comes in whatever the caller chose. Other sections, the trash among them, need
        // their ID in the set.
        if (section.kind != Plan::Section::Kind::draft && !included.contains(section.id))
            continue;
        if (section.kind == Plan::Section::Kind::trash) {
            QList<const Plan::Sheet*> sheets;
            collectSheets(section.nodes, sheets);
            for (const Plan::Sheet* sheet : std::as_const(sheets)) {
                // The plan is const, so a copy is changed. Clearing the reference flag also means
                // that the words of a trashed sheet go into the staging's total, which
                // createSheet() keeps for sheets that are not references.
                Plan::Sheet trashed = *sheet;
                trashed.isReference = false;
                trash.append(Plan::createSheet(trashed, *staging));
            }
        } else {
            for (const Plan::Node& node : section.nodes)
                items.append(makeBinderItem(node, *staging));
        }
    }
    // Both lists have to be empty: an import that brings only trashed sheets gets no placeholder.
    if (items.isEmpty() && trash.isEmpty())
        items.append(BinderItem(untitledSheet(*staging)));
    project->setItems(items);
    project->setTrash(trash);
    // Has to follow the loop above, since createSheet() gathers these IDs as it meets sheets with
    // notes.
    project->setNotedSheetIDs(staging->notedSheetIDs);

    // Notes of nothing but whitespace make no file; other notes are written as they are,
    // untrimmed.
    if (!plan.projectNotes.trimmed().isEmpty())
        staging->addFile(projectNotesURL(*project), plan.projectNotes.toUtf8(), tr("Project Notes"));
    project->setLastModifiedDate(now());
    // Both copies from one encoding, made while the other files are written.
    staging->addFilesMadeAhead({ProjectPaths::manifest(folder), ProjectPaths::manifestBackup(folder)},
                               [project] { return ProjectManifest(*project).encode(); }, project->title());
    return {std::move(staging), {}};
}

// Turns the outcome of a write into messages for the user. Each failure carries the index of its
// file in the queue, and the staging's title list turns that into a name. The files of one sheet
// share its title, so the same title can turn up in more than one message.
Plan::ApplyResult failed(const ScrivenerImportStaging& staging, const StagedFolder::Result& written)
{
    Plan::ApplyResult result;
    result.stopped = written.stopped;
    if (!written.error.isEmpty())
        result.error = tr("The folder “%1” could not be created: %2").arg(staging.project->folderURL(), written.error);
    for (const StagedFolder::Failure& failure : written.failures)
        result.failures.append(tr("Couldn’t save “%1”: %2").arg(staging.fileTitles.value(failure.index), failure.error));
    return result;
}

// The files are in place: the project joins the library.
Plan::ApplyResult finish(const ScrivenerImportStaging& staging, Workspace& workspace)
{
    workspace.appendProject(staging.project);
    // Colours the library already has win: an imported colour is taken only for a key without one.
    // When the import brought no colours, the library's are neither set nor saved again.
    if (!staging.tagColors.isEmpty()) {
        QMap<QString, QString> colors = workspace.tagColors();
        for (auto it = staging.tagColors.cbegin(); it != staging.tagColors.cend(); ++it) {
            if (!colors.contains(it.key()))
                colors.insert(it.key(), it.value());
        }
        workspace.setTagColors(colors);
        ProjectStore::saveTagColors(workspace);
    }
    // Counted here and not while the model is built, so an import that failed or was stopped adds
    // nothing to the counts.
    CreationCounts::countCreated(staging.sheets, staging.groups);
    Plan::ApplyResult result;
    result.project = staging.project;
    return result;
}

}  // namespace

// Makes the model of one sheet and queues its files: the text with its meta block, an empty
// sidecar and, when there are any, the notes. Nothing is added to a group or to the project here
// apart from what the staging gathers; the caller places the sheet.
SheetPtr ScrivenerImportPlan::createSheet(const Sheet& planned, ScrivenerImportStaging& staging)
{
    const ProjectDoc& project = *staging.project;
    SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                       .title = planned.title,
                                       .fileName = staging.takeSheetFileName(planned.title),
                                       .creationDate = now(),
                                       .lastModifiedDate = now()});
    sheet->setSynopsis(planned.synopsis);
    sheet->setStatus(statusID(planned.statusTitle, project));
    sheet->setIsReference(planned.isReference);

    QStringList tags;
    for (const Tag& tag : planned.tags) {
        QString name = normalizedTagName(tag.name);
        if (name.isEmpty())
            continue;
        // A tag the library knows under another casing takes the library's spelling, so a planned
        // “draft” becomes “Draft” when that is the known name.
        for (const TagUse& known : staging.libraryTags()) {
            if (known.name.compare(name, Qt::CaseInsensitive) == 0) {
                name = known.name;
                break;
            }
        }
        // Runs after the change of spelling, so two planned tags that differ only in case or
        // spacing end up as one. The later one is skipped together with its colour.
        const bool present = std::any_of(tags.cbegin(), tags.cend(), [&](const QString& existing) {
            return existing.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (present)
            continue;
        tags.append(name);
        // The first colour met for a tag holds for the whole import, whichever sheet it came from.
        if (tag.color && !staging.tagColors.contains(tagKey(name)))
            staging.tagColors.insert(tagKey(name), *tag.color);
    }
    sheet->setTags(tags);

    // The callable owns what it needs, a reference to the sheet and a copy of the HTML, so it does
    // not depend on the plan staying alive. The meta block describes the sheet as it is when the
    // callable runs.
    staging.addFile(sheetFileURL(*sheet, project),
                    [sheet, html = planned.html] { return embedMetaBlock(html, *sheet).toUtf8(); }, planned.title);
    staging.addFile(sheetSidecarURL(*sheet, project), QByteArray(), planned.title);
    if (!planned.notes.trimmed().isEmpty()) {
        staging.addFile(sheetNotesURL(*sheet, project), planned.notes.toUtf8(), planned.title);
        staging.notedSheetIDs.insert(sheet->id());
    }
    sheet->setWordCount(planned.words);
    if (planned.created)
        sheet->setCreationDate(*planned.created);
    // A sheet with only a creation date takes it as its modification date too. With only a
    // modification date, the creation date stays at the time of the import, and with neither both
    // stay there.
    if (const std::optional<QDateTime> modified = planned.modified ? planned.modified : planned.created)
        sheet->setLastModifiedDate(*modified);
    ++staging.sheets;
    // A reference sheet counts as a sheet made, but its words stay out of the total.
    if (!planned.isReference)
        staging.words += planned.words;
    return sheet;
}

// The blocking form: it returns when the files are written or the write has failed, and it offers
// neither progress nor a way to stop.
ScrivenerImportPlan::ApplyResult ScrivenerImportPlan::apply(const ScrivenerImportPlan& plan, const QString& name,
                                                            const QSet<QUuid>& included, Workspace& workspace)
{
    const Prepared prepared = prepare(plan, name, included, workspace);
    if (!prepared.staging)
        return {.project = nullptr, .error = prepared.error, .failures = {}, .stopped = false};
    const StagedFolder::Result written = prepared.staging->write();
    if (!written.ok())
        return failed(*prepared.staging, written);
    return finish(*prepared.staging, workspace);
}

// Reads the plan only before it returns, so the caller need not keep it. The workspace is held by
// address and has to outlive the work for as long as the context lives. When preparing fails, the
// done callback runs before this function returns; otherwise it runs later, and not at all once
// the context is destroyed.
void ScrivenerImportPlan::applyInBackground(const ScrivenerImportPlan& plan, const QString& name,
                                            const QSet<QUuid>& included, Workspace& workspace,
                                            QObject* context, const std::function<void(double)>& progress,
                                            const std::function<void(const ApplyResult&)>& done,
                                            const std::shared_ptr<std::atomic<bool>>& stop)
{
    const Prepared prepared = prepare(plan, name, included, workspace);
    if (!prepared.staging) {
        done({.project = nullptr, .error = prepared.error, .failures = {}, .stopped = false});
        return;
    }
    // The closure shares ownership of the flag, so it can still be set while the context is being
    // torn down.
    QObject::connect(context, &QObject::destroyed, [stop] { stop->store(true); });

    const QString folder = prepared.staging->project->folderURL();
    // At least 1, because it divides the progress below.
    const qsizetype total = std::max<qsizetype>(1, prepared.staging->files.size());
    QPointer<QObject> receiver(context);
    // The watcher is not the context's: when the context goes first (which
    // stops the work), a folder the worker put in place meanwhile is still
    // taken back.
    auto* watcher = new QFutureWatcher<StagedFolder::Result>;
    // Connected before the future is set, so that a worker that ends at once is still heard.
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, receiver, staging = prepared.staging, workspace = &workspace, stop, done, folder] {
                         watcher->deleteLater();
                         const StagedFolder::Result written = watcher->result();
                         // Stopped too late for the worker to leave the folder out.
                         const bool takenBack = written.ok() && stop->load();
                         // Comes before the check of the receiver, because the folder has to go
                         // even when nobody is left to be told.
                         if (takenBack)
                             StagedFolder::takeBack(folder);
                         // From here on the context is alive, which the callback and the use of
                         // the workspace rely on.
                         if (!receiver)
                             return;
                         if (!written.ok())
                             done(failed(*staging, written));
                         else if (takenBack)
                             done({.project = nullptr, .error = {}, .failures = {}, .stopped = true});
                         else
                             done(finish(*staging, *workspace));
                     });
    // Until the watcher reports, only the worker reads the staged project;
    // it keeps it alive when the context goes first.
    watcher->setFuture(QtConcurrent::run([staging = prepared.staging, total, receiver, progress, stop] {
        // Starts at -1 so that 0 percent counts as a change and can be reported.
        qsizetype reported = -1;
        return staging->write(
            [&](qsizetype written) {
                // About a hundred reports in all, whatever the number of files.
                const qsizetype percent = written * 100 / total;
                // With 400 files, 4 to 7 written all give 1 percent, so only the first of these
                // sends a report.
                if (percent == reported || !progress)
                    return;
                reported = percent;
                // This runs on the worker; the queued call carries the report over to the thread
                // of the context.
                QMetaObject::invokeMethod(
                    receiver.data(), [progress, written, total] { progress(double(written) / double(total)); },
                    Qt::QueuedConnection);
            },
            stop.get());
    }));
}
