/*
 * Runs whole backups on a scratch library and checks the archive, the pruning and what stays on
 * disk when a backup fails. A test makes a project, describes the work with job(), hands it to
 * backUpProjectNow or, for a future, to backUpProject, and reads the archive path or the error
 * from the outcome. The failures are real ones: a file where a folder must be, a limit on file
 * sizes, and symbolic links in place of project parts. Several tests then list the project's
 * backup folder or the temporary folder, because leftovers there would not show in the outcome.
 */
#include "BackupTestSupport.h"
#include "BackupsFolder.h"
#include "ProjectBackup.h"
#include "ScopedEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

using namespace Backups;
using BackupTestSupport::entryNames;

namespace {

// Limits the size of files this process writes while it lives. Writing past
// it fails with EFBIG instead of ending the process.
class ScopedFileSizeLimit {
public:
    // The limit holds for the whole process, every thread included, so keep one alive only around
    // the call under test. The signal is ignored before the limit drops, since the default action
    // of SIGXFSZ ends the process.
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the previous values keeps the hard limit as it was. Only the soft limit is
        // lowered, so the destructor can raise it again without privileges.
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The reverse order of the constructor: the limit goes back up before the old signal handler
    // returns, so the low limit is never in force with the default action.
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous {};
    void (*m_handler)(int) = nullptr;
};

}  // namespace

class ProjectBackupTest : public BackupFixture {
protected:
    // Made at noon today: the archives the tests lay down at 01.00 to 03.00
    // are older, whatever the time the tests run at.
    BackupJob job(const QString& folder, const QUuid& id, const QString& title = "My Novel")
    {
        return {folder, id, title, library + "/.tarnwicket/tags.json", backups, 5, QDateTime(QDate::currentDate(), QTime(12, 0))};
    }
};

TEST_F(ProjectBackupTest, BacksUpOnThePoolAndPrunes)
{
    const QUuid id = QUuid::createUuid();
    const QString project = makeProject("My Novel", id);
    BackupJob first = job(project, id);
    first.keep = 2;
    // Midday, so the new archive is the newest of the day at any hour the test runs.
    first.now = QDateTime(first.now.date(), QTime(12, 0));
    // Three older archives of today: the first of the day and the newest stay.
    const QString folder = projectBackupFolder(id, "My Novel", backups).folder;
    const QDate today = first.now.date();
    // With the new archive at 12.00 there are four of today. Keeping 2 saves 03.00 and 12.00, the
    // first of the day saves 01.00, and 02.00 is pruned.
    for (const char* time : {"01.00", "02.00", "03.00"})
        TestFiles::write(folder + "/My Novel " + today.toString("yyyy-MM-dd").toUtf8() + " " + time + ".zip", "old");

    QFuture<BackupOutcome> future = backUpProject(first);
    // Blocks this thread without running its event loop, so the backup has to finish on the pool
    // without help from here.
    future.waitForFinished();
    const BackupOutcome outcome = future.result();
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(QFileInfo(outcome.archive).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(outcome.archive).fileName().startsWith("My Novel " + today.toString("yyyy-MM-dd")));
    EXPECT_EQ(entryNames(folder).size(), 4);  // the marker, the first of today, the two newest
    EXPECT_TRUE(QFile::exists(folder + "/My Novel " + today.toString("yyyy-MM-dd") + " 01.00.zip"));
    EXPECT_TRUE(QFile::exists(folder + "/My Novel " + today.toString("yyyy-MM-dd") + " 03.00.zip"));
}

TEST_F(ProjectBackupTest, AFileWhereTheProjectFolderMustBeFailsWithoutDeleting)
{
    const QUuid id = QUuid::createUuid();
    const QString project = makeProject("My Novel", id);
    TestFiles::write(backups, "a file in the way");
    const BackupOutcome outcome = backUpProjectNow(job(project, id));
    EXPECT_EQ(outcome.archive, "");
    EXPECT_TRUE(outcome.error.contains(backups)) << qPrintable(outcome.error);
    // The file in the way must keep its content: the backup may not clear a path to make room for
    // its folder.
    EXPECT_EQ(TestFiles::read(backups), "a file in the way");
}

TEST_F(ProjectBackupTest, AFailedArchiveWriteLeavesNoZipAndNoPartial)
{
    const QUuid id = QUuid::createUuid();
    const QString project = makeProject("My Novel", id);
    // Incompressible content, larger than the limit.
    TestFiles::write(project + "/sheets/noise.bin", TestFiles::noise(256 * 1024, 1));
    const QString folder = projectBackupFolder(id, "My Novel", backups).folder;
    // An archive from an earlier backup. It must outlast the failure, so a failed write may not
    // cost the user an older copy.
    TestFiles::write(folder + "/My Novel 2020-01-01 10.00.zip", "earlier");

    BackupOutcome outcome;
    {
        // The inner scope lifts the limit before the checks below run. The noise is 256 KiB and
        // does not compress, so the archive cannot stay under 128 KiB.
        ScopedFileSizeLimit limit(128 * 1024);
        outcome = backUpProjectNow(job(project, id));
    }
    EXPECT_EQ(outcome.archive, "");
    EXPECT_FALSE(outcome.error.isEmpty());
    // An exact list, so it rules out a finished archive as well as a partial file under some other
    // name.
    EXPECT_EQ(entryNames(folder), (QStringList{".tarnwicket-project", "My Novel 2020-01-01 10.00.zip"}));
    EXPECT_EQ(entryNames(path("tmp")), QStringList{});
}

TEST_F(ProjectBackupTest, AFullDiskIsNamedWithTheFileAndTheSystemsReason)
{
    const struct {
        const char* name;
        int files;
        qsizetype bytes;
        const char* failing;  // where the failure shows
    } cases[] = {
        {"a sheet larger than the disk takes fails the archive", 1, 96 * 1024, ".zip"},
        {"sheets that fit one by one fail the archive", 12, 12 * 1024, ".zip"},
    };
    // Against the limit of 64 KiB, the first case has one file of 96 KiB. In the second, each file
    // of 12 KiB fits, but twelve of them bring the archive to about 144 KiB.
    for (const auto& [name, files, bytes, failing] : cases) {
        const QUuid id = QUuid::createUuid();
        const QString project = makeProject(QStringLiteral("Full %1").arg(files), id);
        for (int i = 0; i < files; ++i)
            TestFiles::write(project + QStringLiteral("/sheets/Large %1.bin").arg(i), TestFiles::noise(bytes, i));
        BackupOutcome outcome;
        {
            ScopedFileSizeLimit limit(64 * 1024);
            outcome = backUpProjectNow(job(project, id, QStringLiteral("Full %1").arg(files)));
        }
        // This is the system's text for EFBIG, so the reason has to reach the message unchanged.
        EXPECT_TRUE(outcome.error.contains("File too large")) << name << ": " << qPrintable(outcome.error);
        EXPECT_TRUE(outcome.error.contains(failing)) << name << ": " << qPrintable(outcome.error);
        EXPECT_EQ(entryNames(path("tmp")), QStringList{}) << name;
    }
}

TEST_F(ProjectBackupTest, AProjectWithALinkedPartIsRefusedAsTheLoaderRefusesIt)
{
    // Each part the loader guards, moved out of the library and linked back.
    for (const QString part : {"sheets", "notes", "versions", ".tarnwicket", "project.json"}) {
        const QUuid id = QUuid::createUuid();
        // A title for each part gives each its own project and backup folder, so one round cannot
        // hide a leftover of another. The dot is removed, as in “Linked tarnwicket”.
        const QString title = "Linked " + QString(part).remove('.');
        const QString project = makeProject(title, id);
        const QString outside = path("Outside/" + title + "/" + part);
        // Renaming does not create missing folders, so the parent must exist first.
        QDir().mkpath(QFileInfo(outside).absolutePath());
        ASSERT_TRUE(QFile::rename(project + "/" + part, outside)) << qPrintable(part);
        ASSERT_TRUE(QFile::link(outside, project + "/" + part)) << qPrintable(part);

        const BackupOutcome outcome = backUpProjectNow(job(project, id, title));
        EXPECT_EQ(outcome.archive, "") << qPrintable(part);
        EXPECT_TRUE(outcome.error.endsWith(part + " in " + title + " is a symbolic link")) << qPrintable(outcome.error);
        // The project's folder is made and marked before the refusal, so the marker stands there
        // alone.
        EXPECT_EQ(entryNames(backups + "/" + title), QStringList{".tarnwicket-project"}) << qPrintable(part);
        EXPECT_EQ(entryNames(path("tmp")), QStringList{}) << qPrintable(part);
    }
}

TEST_F(ProjectBackupTest, ATemporaryFolderOnAnotherFileSystemWorks)
{
    if (!QFileInfo("/dev/shm").isDir())
        GTEST_SKIP() << "no /dev/shm";
    // /dev/shm is a file system of its own, and a rename cannot cross from one to another. A
    // backup that only renamed its finished archive out of the temporary folder would fail here.
    QTemporaryDir shm("/dev/shm/tarnwicket-test-XXXXXX");
    ASSERT_TRUE(shm.isValid());
    // Declared after the folder, so TMPDIR is set back before the folder is removed.
    ScopedEnvironment temporaryFolder("TMPDIR", shm.path());
    const QUuid id = QUuid::createUuid();
    const BackupOutcome outcome = backUpProjectNow(job(makeProject("Elsewhere", id), id, "Elsewhere"));
    ASSERT_EQ(outcome.error, "");
    EXPECT_TRUE(QFileInfo(outcome.archive).isFile());
    EXPECT_EQ(entryNames(shm.path()), QStringList{});
}
