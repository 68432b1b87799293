#include "BackupRestore.h"

#include "BackupArchive.h"
#include "FileBytes.h"
#include "FolderTree.h"
#include "Log.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "ProjectStore.h"
#include "LocaleDates.h"
#include "RestoreFiles.h"
#include "Workspace.h"
#include "Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

namespace BackupRestore {

namespace {

QDateTime backupDateOf(const QString& archive)
{
    if (const auto named = Backups::backupDate(archive))
        return *named;
    const QDateTime modified = QFileInfo(archive).lastModified();
    return modified.isValid() ? modified : Clock::current().now();
}

// The project of a folder under its restored title, neither archived nor
// the guide: decoded, or recovered when its manifest does not decode (logged
// under the name of the folder it takes in the library).
ProjectPtr restoredProject(const QString& folder, const QByteArray& manifestBytes, const QString& title,
                           const QString& libraryName)
{
    ProjectPtr project;
    if (const auto manifest = ProjectManifest::decode(manifestBytes)) {
        project = manifest->makeProjectDoc(folder);
    } else {
        Log::warning(Log::ProjectStore,
                     QStringLiteral("manifest decode failed at ") + libraryName + QStringLiteral("; attempting recovery"));
        project = ProjectStore::recoverProject(folder);
    }
    project->setTitle(title);
    project->setIsArchived(false);
    project->setIsReadOnlyGuide(false);
    return project;
}

struct Staged {
    QString destination;  // the folder the project takes in the library
    QString error;        // for the writer; empty when it is ready to move
};

// Gives the unpacked manifest the new title before the folder enters the
// library: a restore cut off after the move still leaves the restored
// project, never a second one under the archived title. One file: quick
// enough for the main thread, where the model lives.
Staged stage(const RestoreFiles::Unpacked& unpacked, const QString& title, const Workspace& workspace)
{
    const QString destination = ProjectStore::uniqueProjectFolder(workspace.rootURL(), title);
    const std::optional<QByteArray> archived = FileBytes::read(ProjectPaths::manifest(unpacked.folder));
    if (!archived)
        return {{}, QCoreApplication::translate("Restore", RestoreFiles::NotAProjectMessage)};
    const ProjectPtr staged = restoredProject(unpacked.folder, *archived, title, QFileInfo(destination).fileName());
    if (const AtomicFile::Result saved = ProjectStore::saveManifest(*staged); !saved)
        return {{}, saved.error};
    return {destination, {}};
}

// Off the main thread, as it takes as long as the whole project's bytes: the
// folder is whole on disk before it takes its place in the library (from
// another disk it is copied there), and the temporary folder goes. The
// failure, or empty.
QString settle(const RestoreFiles::Unpacked& unpacked, const Staged& staged)
{
    QString error = staged.error;
    if (error.isEmpty()) {
        FolderTree::syncFileSystem(unpacked.folder);
        error = FolderTree::move(unpacked.folder, staged.destination);
    }
    FolderTree::remove(unpacked.temporary);
    return error;
}

// Loads the project that has taken its place in the library.
Result load(const QString& destination, const QString& title, const QMap<QString, QString>& archivedColors,
            Workspace& workspace)
{
    const std::optional<QByteArray> bytes = FileBytes::read(ProjectPaths::manifest(destination));
    if (!bytes)
        return {nullptr, QCoreApplication::translate("Restore", RestoreFiles::NotAProjectMessage)};
    const ProjectPtr project = restoredProject(destination, *bytes, title, QFileInfo(destination).fileName());
    ProjectStore::reconcileSheets(*project);
    ProjectStore::saveManifest(*project);
    workspace.appendProject(project);

    QMap<QString, QString> colors = workspace.tagColors();
    bool added = false;
    for (auto it = archivedColors.cbegin(); it != archivedColors.cend(); ++it) {
        if (!colors.contains(it.key())) {
            colors.insert(it.key(), it.value());
            added = true;
        }
    }
    if (added) {
        workspace.setTagColors(colors);
        ProjectStore::saveTagColors(workspace);
    }
    return {project, {}};
}

// Runs the work on the shared pool and hands its answer to `then` on the
// context's thread, from the event loop (never inside this call, even when
// the work is over before it is watched); never once the context has gone.
template <typename T>
void onPool(QObject* context, std::function<T()> work, std::function<void(const T&)> then)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, context, [watcher, then = std::move(then)] {
        const T answer = watcher->result();
        watcher->deleteLater();
        then(answer);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(work)));
}

}  // namespace

QString restoredTitle(const QString& archivedTitle, const QDateTime& backupDate)
{
    const QString stamp = LocaleDates::withSkeleton(backupDate, QStringLiteral("MMMd")) + u' '
        + LocaleDates::withSkeleton(backupDate, QStringLiteral("jmm"));
    return QCoreApplication::translate("Restore", "%1 (Backup %2)").arg(archivedTitle, stamp);
}

void restore(const QString& archive, const WorkspacePtr& workspace, QObject* context, std::function<void(Result)> done,
             RestoreFiles::Options options)
{
    options.library = workspace->rootURL();
    const QDateTime date = backupDateOf(archive);
    onPool<RestoreFiles::Result>(
        context, [archive, options] { return RestoreFiles::unpack(archive, options); },
        [=](const RestoreFiles::Result& unpacked) {
            if (!unpacked.unpacked) {
                done({nullptr, unpacked.failure.message});
                return;
            }
            const RestoreFiles::Unpacked files = *unpacked.unpacked;
            const QString title = restoredTitle(files.title, date);
            const Staged staged = stage(files, title, *workspace);
            onPool<QString>(
                context, [files, staged] { return settle(files, staged); },
                [=](const QString& error) {
                    done(error.isEmpty() ? load(staged.destination, title, files.tagColors, *workspace)
                                         : Result{nullptr, error});
                });
        });
}

}  // namespace BackupRestore
