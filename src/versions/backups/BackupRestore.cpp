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

// Moves the unpacked project into the library and loads it.
Result place(const RestoreFiles::Unpacked& unpacked, const QString& title, Workspace& workspace)
{
    const QString destination = ProjectStore::uniqueProjectFolder(workspace.rootURL(), title);
    const QString libraryName = QFileInfo(destination).fileName();
    const QString notAProject = QCoreApplication::translate("Restore", RestoreFiles::NotAProjectMessage);

    // The manifest carries the new title before the folder enters the
    // library: a restore cut off after the move still leaves the restored
    // project, never a second one under the archived title.
    const std::optional<QByteArray> archived = FileBytes::read(ProjectPaths::manifest(unpacked.folder));
    if (!archived)
        return {nullptr, notAProject};
    const ProjectPtr staged = restoredProject(unpacked.folder, *archived, title, libraryName);
    if (const AtomicFile::Result saved = ProjectStore::saveManifest(*staged); !saved)
        return {nullptr, saved.error};

    // The folder is whole on disk before it takes its place in the library.
    FolderTree::syncFileSystem(unpacked.folder);
    if (const QString error = FolderTree::move(unpacked.folder, destination); !error.isEmpty())
        return {nullptr, error};

    const std::optional<QByteArray> bytes = FileBytes::read(ProjectPaths::manifest(destination));
    if (!bytes)
        return {nullptr, notAProject};
    const ProjectPtr project = restoredProject(destination, *bytes, title, libraryName);
    ProjectStore::reconcileSheets(*project);
    ProjectStore::saveManifest(*project);
    workspace.appendProject(project);

    QMap<QString, QString> colors = workspace.tagColors();
    bool added = false;
    for (auto it = unpacked.tagColors.cbegin(); it != unpacked.tagColors.cend(); ++it) {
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
    // A watcher answers from the event loop, never inside this call, even
    // when the unpacking is over before it is watched.
    auto* watcher = new QFutureWatcher<RestoreFiles::Result>(context);
    QObject::connect(watcher, &QFutureWatcher<RestoreFiles::Result>::finished, context, [=] {
        const RestoreFiles::Result unpacked = watcher->result();
        watcher->deleteLater();
        if (!unpacked.unpacked) {
            done({nullptr, unpacked.failure.message});
            return;
        }
        const Result result = place(*unpacked.unpacked, restoredTitle(unpacked.unpacked->title, date), *workspace);
        FolderTree::remove(unpacked.unpacked->temporary);
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [archive, options] { return RestoreFiles::unpack(archive, options); }));
}

}  // namespace BackupRestore
