/*
 * Turns repeated edit notices into one delayed retitling per sheet. scheduleAutoName() keeps the
 * waiting task's id in a table shared by all sheets, and the task hands over to applyAutoName(),
 * which reads the sheet's file, derives a title and writes only when it differs from the present
 * one.
 */
#include "AutoNaming.h"

#include "ContainedFiles.h"
#include "ProjectStore.h"
#include "Scheduler.h"
#include "SheetAsRead.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "TextHelpers.h"
#include "UserDefaults.h"
#include "WorkspaceModels.h"

#include <QHash>

#include <algorithm>

namespace DocumentActions {

namespace {

constexpr qsizetype maxTitleLength = 50;

// The naming waiting for each sheet, by sheet id; at most one per sheet.
QHash<QUuid, Scheduler::TaskId>& pendingNames()
{
    static QHash<QUuid, Scheduler::TaskId> pending;
    return pending;
}

bool isInBinder(const SheetRef& sheet, const ProjectDoc& project)
{
    const QList<SheetPtr> sheets = collectSheets(project.items());
    // Compared by object, not by id or title, so a sheet moved out of the binder during the delay
    // is left alone.
    return std::any_of(sheets.cbegin(), sheets.cend(), [&](const SheetPtr& each) { return each.get() == &sheet; });
}

}  // namespace

bool autoNameEnabled()
{
    return UserDefaults::standard().boolValue(autoNameSheetsKey).value_or(autoNameSheetsByDefault);
}

void scheduleAutoName(const SheetPtr& sheet, const ProjectPtr& project)
{
    if (!autoNameEnabled() || project->isGuide())
        return;
    Scheduler& scheduler = Scheduler::mainQueue();
    const QUuid id = sheet->id();
    // Calls at 0 s and 2 s give one naming at 5 s: the second cancels the first, and the insert
    // below overwrites its id.
    if (const auto pending = pendingNames().constFind(id); pending != pendingNames().cend())
        scheduler.cancel(*pending);
    const std::weak_ptr<SheetRef> weakSheet = sheet;
    const std::weak_ptr<ProjectDoc> weakProject = project;
    pendingNames().insert(id, scheduler.schedule(autoNameDelay, [id, weakSheet, weakProject] {
        // Removed first, so that a later call does not cancel a task that has already run.
        pendingNames().remove(id);
        const SheetPtr liveSheet = weakSheet.lock();
        const ProjectPtr liveProject = weakProject.lock();
        if (liveSheet && liveProject)
            applyAutoName(*liveSheet, *liveProject);
    }));
}

void applyAutoName(SheetRef& sheet, ProjectDoc& project)
{
    if (!isInBinder(sheet, project))
        return;
    const QString text =
        ContainedFiles::readUtf8(sheetFileURL(sheet, project), project.folderURL()).value_or(QString());
    const std::optional<QString> title = titleFromHTML(SheetAsRead::forReaders(stripMetaTags(text)), maxTitleLength);
    if (!title || *title == sheet.title())
        return;
    renameSheet(sheet, project, *title);
    ProjectStore::saveManifest(project);
}

}  // namespace DocumentActions
