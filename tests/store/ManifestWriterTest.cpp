/*
 * Checks what saving a manifest on the writer's thread promises: the order of writes and reports,
 * how it mixes with a save on the main thread, and what happens on failure or when the receiver is
 * gone. The tests queue saves, then call finishBackgroundWrites before they look at the reports.
 * The expected bytes come from encoding the project afresh in its present state.
 */
#include "LogCapture.h"
#include "ManifestWriter.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"
#include "WriterThread.h"

#include <QDir>
#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ManifestWriterTest : public LibraryFolderTest {
protected:
    QByteArray manifestOnDisk() const { return TestFiles::read(path(u"Novel/project.json"_s)); }
    QByteArray copyOnDisk() const { return TestFiles::read(path(u"Novel/.tarnwicket/project.backup.json"_s)); }

    ProjectPtr project = makeProject(u"Novel"_s, u"Novel"_s, {u"One"_s, u"Two"_s, u"Three"_s});
    QObject receiver;
};

TEST_F(ManifestWriterTest, BackgroundSavesAreWrittenInTheirOrderAndReportedBackInIt)
{
    const SheetPtr sheet = project->allSheets().first();
    QList<int> reported;
    for (int save = 0; save < 5; ++save) {
        // Each save gets its own word count and date, so the file shows which of the five states
        // was written last: it must hold 104.
        sheet->setWordCount(100 + save);
        clock.advanceSeconds(1);
        ProjectStore::saveManifestInBackground(*project, &receiver, [&reported, save](const AtomicFile::Result& result) {
            EXPECT_TRUE(result.ok()) << result.error.toStdString();
            reported.append(save);
        });
    }
    // Compared before the writes are waited for, so the date has to be set by the call itself.
    EXPECT_EQ(project->lastModifiedDate(), clock.now()) << "stamped at once";
    ProjectStore::finishBackgroundWrites();

    // The test runs no event loop, so finishBackgroundWrites has to deliver the reports as well as
    // wait for the files.
    EXPECT_EQ(reported, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(WriterThread::shared().isWriting());
    EXPECT_EQ(manifestOnDisk(), ProjectManifest(*project).encode());
    EXPECT_EQ(copyOnDisk(), manifestOnDisk());
}

TEST_F(ManifestWriterTest, ASaveOnTheMainThreadLandsAfterTheBackgroundSavesBeforeIt)
{
    const SheetPtr sheet = project->allSheets().first();
    for (int save = 0; save < 3; ++save) {
        sheet->setTitle(u"Draft %1"_s.arg(save));
        ProjectStore::saveManifestInBackground(*project, &receiver, {});
    }
    // The file must hold this title; a queued "Draft 2" landing late would fail one of the two
    // comparisons below.
    sheet->setTitle(u"Final"_s);
    clock.advanceSeconds(5);
    ASSERT_TRUE(ProjectStore::saveManifest(*project));

    // Read at once: nothing written on the writer's thread may follow.
    EXPECT_EQ(manifestOnDisk(), ProjectManifest(*project).encode());
    ProjectStore::finishBackgroundWrites();
    EXPECT_EQ(manifestOnDisk(), ProjectManifest(*project).encode());
}

TEST_F(ManifestWriterTest, AFailedBackgroundSaveReportsTheErrorLogsItAndStillWritesTheCopy)
{
    QFile::remove(path(u"Novel/project.json"_s));
    ASSERT_TRUE(QDir().mkpath(path(u"Novel/project.json"_s)));  // a folder where the file must be
    // The save stamps the project with this later time, so a copy left from an earlier save would
    // not match at the end.
    clock.advanceSeconds(60);
    LogCapture log;
    // Stays empty until the callback runs, which tells a missing report from a report of failure.
    std::optional<AtomicFile::Result> reported;

    ProjectStore::saveManifestInBackground(*project, &receiver,
                                           [&reported](const AtomicFile::Result& result) { reported = result; });
    ProjectStore::finishBackgroundWrites();

    ASSERT_TRUE(reported);
    EXPECT_FALSE(reported->ok());
    EXPECT_TRUE(reported->error.contains(u"project.json"_s)) << reported->error.toStdString();
    const QStringList lines = log.linesStartingWith(u"[ProjectStore] "_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"[ProjectStore] manifest write failed: "_s)) << lines[0].toStdString();
    EXPECT_EQ(copyOnDisk(), ProjectManifest(*project).encode());
}

TEST_F(ManifestWriterTest, AReceiverThatIsGoneHearsNothingButTheManifestIsWritten)
{
    // Held by pointer so that it can be destroyed after the save is queued and before its report
    // is delivered.
    auto gone = std::make_unique<QObject>();
    bool heard = false;
    project->setTitle(u"Renamed"_s);
    ProjectStore::saveManifestInBackground(*project, gone.get(), [&heard](const AtomicFile::Result&) { heard = true; });
    gone.reset();
    ProjectStore::finishBackgroundWrites();

    EXPECT_FALSE(heard);
    EXPECT_EQ(manifestOnDisk(), ProjectManifest(*project).encode());
}

}  // namespace
