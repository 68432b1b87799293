/*
 * Checks when project backups run, which projects they take and what is recorded afterwards. Time
 * is a clock moved by hand and the backup itself is a fake in all but the last test, so a test
 * moves the clock or calls the scheduler, then turns the event loop until the work has ended. The
 * fake keeps its records behind a mutex, as it may be called from other threads. Outcomes are read
 * both from the scheduler and from the user defaults it stores them in.
 */
#include "BackupArchive.h"
#include "BackupChanges.h"
#include "BackupScheduler.h"
#include "BackupTestSupport.h"
#include "BackupsFolder.h"
#include "EventLoopWait.h"
#include "LogCapture.h"
#include "ManualClockScheduler.h"
#include "ProjectDoc.h"
#include "TestFiles.h"
#include "Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>

#include <atomic>

using namespace Backups;
using namespace std::chrono_literals;
using BackupTestSupport::setModified;

namespace {

// Stands in for the backup of one project: records what it was asked,
// takes as long as it is told and fails for the titles it is told.
class FakeBackup {
public:
    // The returned function holds a pointer to this object, so the fake has to outlive each
    // scheduler given it; in the tests the schedulers are locals and the fake is a fixture member.
    // A job is recorded when it begins and counted as finished when it ends, which lets a test
    // wait for either moment.
    BackupScheduler::BackupFunction function()
    {
        return [this](const BackupJob& job) {
            {
                QMutexLocker lock(&m_mutex);
                m_jobs.append(job);
                // Counted per project: two projects at once are no overlap, but a second backup of
                // one project that starts before the first has ended brings its count to 2.
                if (++m_running[job.projectID] > 1)
                    m_overlapped = true;
            }
            // Sleeps without the lock, so the main thread can read the records meanwhile and an
            // overlapping backup could enter and be noticed.
            QThread::msleep(delayMs);
            QMutexLocker lock(&m_mutex);
            --m_running[job.projectID];
            ++m_finished;
            if (failing.contains(job.title))
                return BackupOutcome{{}, "no room for " + job.title};
            return BackupOutcome{job.backupsFolder + "/" + job.title + ".zip", {}};
        };
    }

    QStringList titles() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList titles;
        for (const BackupJob& job : m_jobs)
            titles.append(job.title);
        return titles;
    }
    QList<BackupJob> jobs() const
    {
        QMutexLocker lock(&m_mutex);
        return m_jobs;
    }
    int finished() const
    {
        QMutexLocker lock(&m_mutex);
        return m_finished;
    }
    bool overlapped() const
    {
        QMutexLocker lock(&m_mutex);
        return m_overlapped;
    }

    std::atomic<int> delayMs = 0;
    // Read under the lock but set by the tests directly, so change it only while no backup is
    // running.
    QStringList failing;

private:
    mutable QMutex m_mutex;
    QList<BackupJob> m_jobs;
    QHash<QUuid, int> m_running;
    int m_finished = 0;
    bool m_overlapped = false;
};

}  // namespace

class BackupSchedulerTest : public BackupFixture {
protected:
    BackupSchedulerTest()
    {
        workspace = Workspace::create(library);
        QDir().mkpath(backups);
        defaults->setValue(FolderKey, backups.toUtf8());
    }

    // Puts the same new id in the document and in the manifest on disk. The id, title and folder
    // in `fields` are overwritten, so a caller sets only the others, such as isArchived.
    ProjectPtr addProject(const QString& title, ProjectDoc::Fields fields = {})
    {
        fields.id = QUuid::createUuid();
        fields.title = title;
        fields.folderURL = makeProject(title, fields.id);
        ProjectPtr project = ProjectDoc::create(fields);
        workspace->appendProject(project);
        return project;
    }

    std::unique_ptr<BackupScheduler> makeScheduler()
    {
        auto scheduler = std::make_unique<BackupScheduler>(*defaults, fake.function());
        scheduler->start(workspace, [this] { ++flushes; });
        return scheduler;
    }

    // Runs Back Up Now and waits for its answer.
    BackupScheduler::BackUpNowResult backUpNow(BackupScheduler& scheduler)
    {
        std::optional<BackupScheduler::BackUpNowResult> result;
        scheduler.backUpNow([&](BackupScheduler::BackUpNowResult answer) { result = answer; });
        EXPECT_TRUE(EventLoopWait::until([&] { return result.has_value(); }, 10000));
        return result.value_or(BackupScheduler::BackUpNowResult{});
    }

    // The clock comes before the objects built on it: members are made in this order and destroyed
    // in reverse, so none of them outlives it. It stands still at 14:30 unless a test moves it,
    // which allows exact comparisons with clock.now().
    ManualClock clock{QDateTime(QDate(2025, 5, 1), QTime(14, 30), Qt::LocalTime)};
    ScopedClock useClock{clock};
    ManualClockScheduler timers{clock};
    ScopedScheduler useTimers{timers};
    WorkspacePtr workspace;
    FakeBackup fake;
    int flushes = 0;
};

TEST_F(BackupSchedulerTest, TimerRunsAfter120SecondsThenHourly)
{
    addProject("Novel");
    auto scheduler = makeScheduler();
    EXPECT_EQ(timers.pendingCount(), 1u);
    timers.advance(119s);
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.titles(), QStringList{});

    timers.advance(1s);
    // The fake counts itself finished before the scheduler has dealt with its outcome, so the test
    // also waits for isBackingUp to fall before it looks at the scheduler's state.
    ASSERT_TRUE(EventLoopWait::until([&] { return fake.finished() == 1 && !scheduler->isBackingUp(); }, 10000));
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(timers.pendingCount(), 1u);

    // A second start adds no timer; its flush action replaces the first's.
    int laterFlushes = 0;
    scheduler->start(workspace, [&] { ++laterFlushes; });
    EXPECT_EQ(timers.pendingCount(), 1u);
    // The next run is due 3600 seconds after the first, so 3599 must bring nothing and one more
    // second the run. The fake writes no archive, so the project still counts as never backed up
    // and is taken again.
    timers.advance(3599s);
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.finished(), 1);
    timers.advance(1s);
    ASSERT_TRUE(EventLoopWait::until([&] { return fake.finished() == 2 && !scheduler->isBackingUp(); }, 10000));
    EXPECT_EQ(laterFlushes, 1);
    EXPECT_EQ(flushes, 1);
}

TEST_F(BackupSchedulerTest, ChangeTestComparesWithTheNewestArchive)
{
    const QUuid id = QUuid::createUuid();
    const QString project = makeProject("Novel", id);
    // The half second matters: the archive's name says only 14.30, so this exact time can come
    // only from the file's modification time.
    const QDateTime archived = QDateTime(QDate(2025, 5, 1), QTime(14, 30, 0, 500), Qt::LocalTime);
    // makeProject has just written the files with the machine's real time, so each is moved to a
    // minute before the archive. This listing reaches only the top folder; the files below it are
    // set one by one, and the note and the snapshot are looked up because their paths hold a
    // random sheet id.
    for (const QString& file : QDir(project).entryList(QDir::Files | QDir::Hidden))
        setModified(project + "/" + file, archived.addSecs(-60));
    for (const char* file : {".tarnwicket/project.backup.json", ".tarnwicket/activity.json",
                                "sheets/Chapter One.html", "sheets/Chapter One.tiptap.json"})
        setModified(project + "/" + file, archived.addSecs(-60));
    const QString notes = QDir(project + "/notes").entryInfoList(QDir::Files).first().filePath();
    const QString version = QDirIterator(project + "/versions", QDir::Files, QDirIterator::Subdirectories).next();
    setModified(notes, archived.addSecs(-60));
    setModified(version, archived.addSecs(-60));

    EXPECT_EQ(lastArchiveDate(id, backups), std::nullopt);
    EXPECT_TRUE(hasChanges(project, std::nullopt)) << "never backed up";

    const QString folder = projectBackupFolder(id, "Novel", backups).folder;
    TestFiles::write(folder + "/Novel 2025-05-01 14.30.zip", "zip");
    setModified(folder + "/Novel 2025-05-01 14.30.zip", archived);
    EXPECT_EQ(lastArchiveDate(id, backups), archived) << "the later of name and modification time";
    EXPECT_FALSE(hasChanges(project, archived));

    // A file counts as changed only when it is later than the archive: 14:30:00.500 is not,
    // 14:30:00.501 is. Each file is set back afterwards so that the next one is tested alone.
    for (const QString& file : {project + "/sheets/Chapter One.html", project + "/.tarnwicket/activity.json", version}) {
        setModified(file, archived);
        EXPECT_FALSE(hasChanges(project, archived)) << "exactly at the archive's time";
        setModified(file, archived.addMSecs(1));
        EXPECT_TRUE(hasChanges(project, archived)) << qPrintable(file);
        setModified(file, archived.addSecs(-60));
    }
    TestFiles::write(project + "/versions/NEW/2025-05-01 15.00.00.html", "new snapshot");
    EXPECT_TRUE(hasChanges(project, archived));

    // A folder that is gone has no changes, not even when it was never backed up.
    EXPECT_FALSE(hasChanges(library + "/Vanished", archived));
    EXPECT_FALSE(hasChanges(library + "/Vanished", std::nullopt));

    setModified(folder + "/Novel 2025-05-01 14.30.zip", archived.addSecs(-3600));
    EXPECT_EQ(lastArchiveDate(id, backups), QDateTime(QDate(2025, 5, 1), QTime(14, 30), Qt::LocalTime))
        << "the name's date when it is the later";
}

TEST_F(BackupSchedulerTest, TheGuideIsNeverBackedUpAndArchivedProjectsAre)
{
    addProject("Guide", {.isReadOnlyGuide = true});
    addProject("Old Guide", {.projectDescription = "Your guide to Tarnwicket", .iconName = "books.vertical"});
    addProject("Archived", {.isArchived = true});
    addProject("Novel");
    auto scheduler = makeScheduler();
    const auto result = backUpNow(*scheduler);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(fake.titles(), (QStringList{"Archived", "Novel"}));
}

TEST_F(BackupSchedulerTest, TimerRunsBackUpOnlyChangedProjectsWhileEnabled)
{
    const ProjectPtr unchanged = addProject("Unchanged");
    addProject("Changed");
    const QString folder = projectBackupFolder(unchanged->id(), "Unchanged", backups).folder;
    // The date in the name is later than the time of the project's files, so this project counts
    // as unchanged without its files being touched.
    TestFiles::write(folder + "/Unchanged 2099-01-01 10.00.zip", "zip");
    auto scheduler = makeScheduler();

    defaults->setValue("backups_enabled", false);
    scheduler->runScheduledBackup();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.titles(), QStringList{});

    defaults->setValue("backups_enabled", "no");  // not a Bool: on
    scheduler->runScheduledBackup();
    ASSERT_TRUE(EventLoopWait::until([&] { return fake.finished() == 1 && !scheduler->isBackingUp(); }, 10000));
    EXPECT_EQ(fake.titles(), QStringList{"Changed"});

    // Back Up Now takes every project, changed or not, backups off or on.
    defaults->setValue("backups_enabled", false);
    EXPECT_EQ(backUpNow(*scheduler).count, 2);
    EXPECT_EQ(fake.titles(), (QStringList{"Changed", "Unchanged", "Changed"}));
}

TEST_F(BackupSchedulerTest, RecordsTheRunsOutcome)
{
    addProject("First");
    addProject("Second");
    auto scheduler = makeScheduler();
    QSignalSpy busy(scheduler.get(), &BackupScheduler::isBackingUpChanged);

    const auto clean = backUpNow(*scheduler);
    EXPECT_TRUE(clean.ok());
    EXPECT_EQ(scheduler->lastBackupDate(), clock.now());
    EXPECT_EQ(defaults->dateValue("backups_last_date"), clock.now());
    EXPECT_FALSE(defaults->contains("backups_last_error"));
    EXPECT_EQ(busy.count(), 2) << "true, then false, each once";

    const QDateTime cleanDate = clock.now();
    // A minute later, so that a failed run that recorded its date would show 14:31 instead of
    // 14:30.
    clock.advanceSeconds(60);
    fake.failing = {"First"};
    LogCapture log;
    const auto failed = backUpNow(*scheduler);
    EXPECT_EQ(failed.error, "no room for First");
    EXPECT_EQ(fake.titles().mid(2), (QStringList{"First", "Second"})) << "the second is still backed up";
    EXPECT_EQ(log.linesStartingWith("[Backup] "), QStringList{"[Backup] First: no room for First"});
    EXPECT_EQ(scheduler->lastError(), "no room for First");
    EXPECT_EQ(defaults->stringValue("backups_last_error"), "no room for First");
    EXPECT_EQ(scheduler->lastBackupDate(), cleanDate);
    EXPECT_EQ(defaults->dateValue("backups_last_date"), cleanDate);

    // A new run of the program reads both back.
    UserDefaults reread(defaults->filePath());
    BackupScheduler restarted(reread);
    EXPECT_EQ(restarted.lastError(), "no room for First");
    EXPECT_EQ(restarted.lastBackupDate(), cleanDate);

    fake.failing.clear();
    EXPECT_TRUE(backUpNow(*scheduler).ok());
    EXPECT_EQ(scheduler->lastError(), "");
    EXPECT_EQ(scheduler->lastBackupDate(), clock.now());
}

TEST_F(BackupSchedulerTest, ATimerRunFindingNothingRecordsNothing)
{
    const ProjectPtr project = addProject("Novel");
    const QString folder = projectBackupFolder(project->id(), "Novel", backups).folder;
    TestFiles::write(folder + "/Novel 2099-01-01 10.00.zip", "zip");
    auto scheduler = makeScheduler();
    QSignalSpy busy(scheduler.get(), &BackupScheduler::isBackingUpChanged);
    scheduler->runScheduledBackup();
    // The condition never holds, so this only lets the event loop turn for 200 ms, time for an
    // unwanted backup to show up.
    EventLoopWait::until([] { return false; }, 200);
    EXPECT_EQ(fake.titles(), QStringList{});
    EXPECT_EQ(busy.count(), 0);
    EXPECT_FALSE(scheduler->lastBackupDate().isValid());
    EXPECT_FALSE(defaults->contains("backups_last_date"));
}

TEST_F(BackupSchedulerTest, BackUpNowWithOnlyTheGuideSucceedsWithNone)
{
    addProject("Guide", {.isReadOnlyGuide = true});
    // Set before the scheduler is made, because the stored error is read when it is constructed.
    defaults->setValue("backups_last_error", "earlier");
    auto scheduler = makeScheduler();
    EXPECT_EQ(scheduler->lastError(), "earlier");
    // Pressed by the user, a run with nothing to do is still a success: it clears the old error
    // and sets the date, whereas a timer run that finds nothing leaves the date alone.
    const auto result = backUpNow(*scheduler);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(scheduler->lastError(), "");
    EXPECT_EQ(scheduler->lastBackupDate(), clock.now());

    // Before any main window started it, there is nothing to back up.
    BackupScheduler unstarted(*defaults, fake.function());
    EXPECT_EQ(backUpNow(unstarted).count, 0);
}

TEST_F(BackupSchedulerTest, StoredSettingsAndTheirDefaults)
{
    BackupScheduler scheduler(*defaults);
    EXPECT_TRUE(scheduler.backupsEnabled());
    EXPECT_EQ(scheduler.keepCount(), 5);
    // A count must be stored as a whole number above zero, or the default of 5 applies. The text
    // "8" and the floating-point 2.0 are refused for their type, 0 and -3 for their value.
    for (const QVariant& keep : {QVariant(0), QVariant(-3), QVariant("8"), QVariant(2.0)}) {
        defaults->setValue("backups_keep", keep);
        EXPECT_EQ(scheduler.keepCount(), 5) << qPrintable(keep.toString());
    }
    defaults->setValue("backups_keep", 12);
    EXPECT_EQ(scheduler.keepCount(), 12);
    defaults->setValue("backups_enabled", 0);
    EXPECT_TRUE(scheduler.backupsEnabled());
    defaults->setValue("backups_enabled", false);
    EXPECT_FALSE(scheduler.backupsEnabled());

    defaults->setValue("backups_last_date", "2025-05-01T12:00:00.000Z");
    defaults->setValue("backups_last_error", 3);
    BackupScheduler reread(*defaults);
    EXPECT_FALSE(reread.lastBackupDate().isValid()) << "a string is no date";
    EXPECT_EQ(reread.lastError(), "");
}

TEST_F(BackupSchedulerTest, RunsNeverOverlapAndBackUpNowWaitsForTheRunningOne)
{
    addProject("First");
    addProject("Second");
    auto scheduler = makeScheduler();
    // Slow enough that the two runs would meet if the second did not wait. Each run backs up both
    // projects, 2 + 2 = 4, while the answer counts only the pressed run's 2.
    fake.delayMs = 100;
    // The timer run's change test is under way when Back Up Now is pressed.
    scheduler->runScheduledBackup();
    std::optional<BackupScheduler::BackUpNowResult> result;
    scheduler->backUpNow([&](BackupScheduler::BackUpNowResult answer) { result = answer; });
    ASSERT_TRUE(EventLoopWait::until([&] { return result.has_value() && !scheduler->isBackingUp(); }, 10000));
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(result->count, 2);
    EXPECT_EQ(fake.finished(), 4);
    EXPECT_FALSE(fake.overlapped());
}

TEST_F(BackupSchedulerTest, TheQuitBackupWaitsForARunningBackupOfTheSameProject)
{
    addProject("Novel");
    auto scheduler = makeScheduler();
    fake.delayMs = 300;
    scheduler->backUpNow();
    ASSERT_TRUE(EventLoopWait::until([&] { return fake.jobs().size() == 1; }, 5000));
    bool finished = false;
    // The first function tells whether the quit is still waiting, the second is called when the
    // backup has ended. The recorded job showed that the other backup has begun its 300 ms, so the
    // quit comes while it runs.
    ASSERT_TRUE(scheduler->backUpOnQuit({[] { return true; }, [&] { finished = true; }}));
    ASSERT_TRUE(EventLoopWait::until([&] { return finished; }, 10000));
    EXPECT_EQ(fake.titles(), (QStringList{"Novel", "Novel"}));
    EXPECT_FALSE(fake.overlapped());
}

TEST_F(BackupSchedulerTest, TheQuitBackupRecordsOnTheMainThreadOnlyWhileAwaited)
{
    addProject("Novel");
    auto scheduler = makeScheduler();
    int flushesBefore = flushes;
    bool finished = false;
    ASSERT_TRUE(scheduler->backUpOnQuit({[] { return true; }, [&] { finished = true; }}));
    EXPECT_EQ(flushes, flushesBefore + 1) << "the editor's pending change is written first";
    ASSERT_TRUE(EventLoopWait::until([&] { return finished; }, 10000));
    EXPECT_EQ(fake.titles(), QStringList{"Novel"});
    // The quit backup writes its date to the defaults only; the value held by the running
    // scheduler stays unset.
    EXPECT_EQ(defaults->dateValue("backups_last_date"), clock.now());
    EXPECT_FALSE(scheduler->lastBackupDate().isValid()) << "the next launch reads it";

    // Cut off: the quit stopped waiting before the backup ended.
    defaults->remove("backups_last_date");
    // A failure would otherwise leave an error behind. Once the wait is given up, neither an error
    // nor a date may be stored, and the end is not announced.
    fake.failing = {"Novel"};
    bool called = false;
    ASSERT_TRUE(scheduler->backUpOnQuit({[] { return false; }, [&] { called = true; }}));
    ASSERT_TRUE(EventLoopWait::until([&] { return fake.finished() == 2; }, 10000));
    EventLoopWait::until([] { return false; }, 50);
    EXPECT_FALSE(called);
    EXPECT_FALSE(defaults->contains("backups_last_error"));
    EXPECT_FALSE(defaults->contains("backups_last_date"));

    defaults->setValue("backups_enabled", false);
    EXPECT_FALSE(scheduler->backUpOnQuit({[] { return true; }, [] {}}));
    BackupScheduler unstarted(*defaults);
    // Without the stored value backups are on again, so the refusal below can come only from the
    // scheduler not having been started.
    defaults->remove("backups_enabled");
    EXPECT_FALSE(unstarted.backUpOnQuit({[] { return true; }, [] {}}));
}

TEST_F(BackupSchedulerTest, AStopEndsTheBackupsUnderWayOnlyAndTheyRecordNothing)
{
    addProject("Novel");
    auto scheduler = makeScheduler();
    fake.delayMs = 300;
    std::optional<BackupScheduler::BackUpNowResult> result;
    scheduler->backUpNow([&](BackupScheduler::BackUpNowResult answer) { result = answer; });
    ASSERT_TRUE(EventLoopWait::until([&] { return fake.jobs().size() == 1; }, 5000));
    ASSERT_TRUE(fake.jobs().first().stop);
    scheduler->stopBackups();
    // jobs() returns copies, but a copy's `stop` points to the same flag as the job under way, so
    // the change is visible here.
    EXPECT_TRUE(fake.jobs().first().stop->load()) << "the backup under way is told to stop";
    ASSERT_TRUE(EventLoopWait::until([&] { return result.has_value(); }, 10000));
    // The fake ignores the flag and reports success, so it is the scheduler that drops the
    // outcome; Back Up Now still gets its answer.
    EXPECT_FALSE(defaults->contains("backups_last_date"));
    EXPECT_FALSE(defaults->contains("backups_last_error"));

    // A later quit (another run of the program, as far as backups go) backs up.
    fake.delayMs = 0;
    bool finished = false;
    ASSERT_TRUE(scheduler->backUpOnQuit({[] { return true; }, [&] { finished = true; }}));
    ASSERT_TRUE(EventLoopWait::until([&] { return finished; }, 10000));
    EXPECT_EQ(fake.titles(), (QStringList{"Novel", "Novel"}));
    EXPECT_FALSE(fake.jobs().last().stop->load());
    EXPECT_EQ(defaults->dateValue("backups_last_date"), clock.now());
}

TEST_F(BackupSchedulerTest, AFailingProjectIsRecordedAndTheOtherStillArchived)
{
    // The real backup, of a project whose folder went away since launch.
    addProject("First");
    addProject("Second");
    // Given no backup function, the scheduler uses the real one, so its effect is looked for in
    // the archives on disk and not in the fake.
    BackupScheduler scheduler(*defaults);
    scheduler.start(workspace, {});
    // Only the folder goes; the document stays in the workspace, so the run still tries First,
    // fails on it and must go on to Second.
    QDir(library + "/First").removeRecursively();

    const auto result = backUpNow(scheduler);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error->contains("First")) << qPrintable(*result.error);
    EXPECT_EQ(listBackups(backups).size(), 1);
    EXPECT_EQ(listBackups(backups).first().projectTitle, "Second");
}
