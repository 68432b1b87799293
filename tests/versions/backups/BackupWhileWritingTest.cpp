// Backups taken while the writer works: every save makes and renames a
// temporary beside its sheet, and auto-naming renames sheets and rewrites
// the manifest, all while the backup reads the folder. Each archive must
// hold every sheet its manifest names, each the file of that sheet, and no
// sheet file the manifest has let go of; restored, it is the project of that
// manifest.
#include "BackupRestore.h"
#include "BackupTestSupport.h"
#include "EventLoopWait.h"
#include "ProjectBackup.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TestFiles.h"
#include "Workspace.h"
#include "ZipReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QtConcurrent>

using namespace Backups;

namespace {

class BackupWhileWritingTest : public BackupFixture {
protected:
    BackupWhileWritingTest()
    {
        const QDateTime created(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        project = ProjectDoc::create({.id = QUuid::createUuid(),
                                      .folderURL = library + "/Busy",
                                      .title = "Busy",
                                      .creationDate = created,
                                      .lastModifiedDate = created});
        for (int i = 0; i < 30; ++i) {
            const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                                     .title = QStringLiteral("Scene %1").arg(i),
                                                     .fileName = QStringLiteral("Scene %1.html").arg(i),
                                                     .creationDate = created,
                                                     .lastModifiedDate = created});
            project->appendItem(BinderItem(sheet));
            sheets.append(sheet);
            EXPECT_TRUE(writeSheetFiles(*sheet, *project, "<p>Start.</p>", "{}"));
        }
        EXPECT_TRUE(ProjectStore::saveManifest(*project).ok());
    }

    // One step of the writer: a save, and every third step a sheet renamed
    // as auto-naming does, with the manifest saved.
    void work()
    {
        const SheetPtr& sheet = sheets[step % sheets.size()];
        (void)writeSheetFiles(*sheet, *project, QStringLiteral("<p>Save %1.</p>").arg(step), "{\"step\":1}");
        if (step % 3 == 0) {
            renameSheet(*sheet, *project, QStringLiteral("Renamed %1").arg(step));
            (void)ProjectStore::saveManifest(*project);
        }
        ++step;
    }

    // Where the archive and its own manifest disagree: a sheet file the
    // manifest names that the archive lacks or that holds another sheet, and
    // a sheet file in the archive that the manifest does not name. The
    // number of sheets the manifest names goes to `sheetCount`.
    static QStringList disagreements(const QString& archive, qsizetype& sheetCount)
    {
        const std::optional<ZipReader> zip = ZipReader::fromData(TestFiles::read(archive));
        if (!zip)
            return {"(no archive)"};
        const std::optional<QByteArray> manifestBytes = zip->data("Busy/project.json");
        const std::optional<ProjectManifest> manifest =
            manifestBytes ? ProjectManifest::decode(*manifestBytes) : std::nullopt;
        if (!manifest)
            return {"(no manifest)"};
        QStringList found;
        QSet<QString> named;
        for (const ProjectManifest::Node& node : manifest->items) {
            named.insert("Busy/sheets/" + node.fileName);
            named.insert("Busy/sheets/" + ProjectPaths::withoutExtension(node.fileName) + ".tiptap.json");
            const std::optional<QByteArray> html = zip->data("Busy/sheets/" + node.fileName);
            if (!html)
                found.append("missing: " + node.fileName);
            else if (readMetaID(QString::fromUtf8(*html)) != node.id)
                found.append("another sheet's file: " + node.fileName);
        }
        for (const QString& name : zip->names()) {
            if (name.startsWith("Busy/sheets/") && name != "Busy/sheets/" && !named.contains(name))
                found.append("not in the manifest: " + name);
        }
        sheetCount = manifest->items.size();
        return found;
    }

    // The archive restored as a new project: its sheets, each with its file.
    QStringList restoreDisagreements(const QString& archive, qsizetype sheetCount)
    {
        std::optional<BackupRestore::Result> result;
        QObject context;
        BackupRestore::restore(archive, workspace, &context, [&](BackupRestore::Result answer) { result = answer; });
        if (!EventLoopWait::until([&] { return result.has_value(); }, 30000))
            return {"(the restore did not end)"};
        if (!result->error.isEmpty())
            return {"restore: " + result->error};
        QStringList found;
        const QList<SheetPtr> restored = result->project->allSheets();
        if (restored.size() != sheetCount)
            found.append(QStringLiteral("restored %1 sheets of %2").arg(restored.size()).arg(sheetCount));
        for (const SheetPtr& sheet : restored) {
            if (sheet->isMissing())
                found.append("restored without its file: " + sheet->fileName());
        }
        return found;
    }

    ProjectPtr project;
    QList<SheetPtr> sheets;
    WorkspacePtr workspace = Workspace::create(library);
    int step = 0;
};

TEST_F(BackupWhileWritingTest, EveryBackupSucceedsWithEverySheetOfItsManifest)
{
    QTimer writer;
    writer.setInterval(2);
    QObject::connect(&writer, &QTimer::timeout, [this] { work(); });
    writer.start();

    const BackupJob job{project->folderURL(), project->id(), "Busy", {}, backups, 1000,
                        QDateTime::currentDateTime()};
    int succeeded = 0;
    QStringList failures;
    for (int run = 0; run < 200; ++run) {
        QFuture<BackupOutcome> backup = QtConcurrent::run([job] { return backUpProjectNow(job); });
        ASSERT_TRUE(EventLoopWait::until([&] { return backup.isFinished(); }, 60000));
        const BackupOutcome outcome = backup.result();
        if (!outcome.ok()) {
            failures.append(outcome.error);
            continue;
        }
        qsizetype sheetCount = 0;
        QStringList found = disagreements(outcome.archive, sheetCount);
        // Restoring each would take long; every tenth shows the road whole.
        if (found.isEmpty() && run % 10 == 0)
            found = restoreDisagreements(outcome.archive, sheetCount);
        if (found.isEmpty())
            ++succeeded;
        else
            failures.append(QStringLiteral("archive %1: ").arg(run) + found.join(", "));
        QFile::remove(outcome.archive);
    }
    writer.stop();
    EXPECT_GT(step, 200) << "the writer was at work throughout";
    EXPECT_EQ(succeeded, 200) << qPrintable(failures.join('\n'));
}

}  // namespace
