// Backups taken while the writer works: every save makes and renames a
// temporary beside its sheet, and auto-naming renames sheets and rewrites
// the manifest, all while the backup copies the folder.
#include "BackupTestSupport.h"
#include "EventLoopWait.h"
#include "ProjectBackup.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QFile>
#include <QFileInfo>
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

    // The sheet files the archive's manifest names that the archive lacks.
    static QStringList missingSheets(const QString& archive)
    {
        const std::optional<ZipReader> zip = ZipReader::fromData(TestFiles::read(archive));
        if (!zip)
            return {"(no archive)"};
        const std::optional<QByteArray> manifestBytes = zip->data("Busy/project.json");
        const std::optional<ProjectManifest> manifest =
            manifestBytes ? ProjectManifest::decode(*manifestBytes) : std::nullopt;
        if (!manifest)
            return {"(no manifest)"};
        QStringList missing;
        for (const QString& name : manifest->sheetFileNames()) {
            if (!zip->entries().contains("Busy/sheets/" + name))
                missing.append(name);
        }
        return missing;
    }

    ProjectPtr project;
    QList<SheetPtr> sheets;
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
        const QStringList missing = missingSheets(outcome.archive);
        if (missing.isEmpty())
            ++succeeded;
        else
            failures.append("missing from the archive: " + missing.join(", "));
        QFile::remove(outcome.archive);
    }
    writer.stop();
    EXPECT_GT(step, 200) << "the writer was at work throughout";
    EXPECT_EQ(succeeded, 200) << qPrintable(failures.join('\n'));
}

}  // namespace
