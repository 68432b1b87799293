#include "QuitCoordinator.h"

#include "EventLoopWait.h"
#include "ManualClockScheduler.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using namespace std::chrono_literals;

namespace {

class QuitCoordinatorTest : public ::testing::Test {
protected:
    QuitCoordinatorTest()
    {
        hooks.deliverPendingEdits = [this] { events.append("edits"); };
        hooks.startBackup = [this](QuitCoordinator::BackupReply given) {
            events.append("backup");
            reply = std::move(given);
            return backupStarts;
        };
        hooks.exit = [this](int code, bool backupStillRunning) {
            events.append(QString("exit %1%2").arg(code).arg(backupStillRunning ? " cut off" : ""));
        };
        hooks.stopBackups = [this] { ++stops; };
    }

    ManualClock clock{QDateTime(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC)};
    ManualClockScheduler timers{clock};
    ScopedScheduler useTimers{timers};
    QuitCoordinator::Hooks hooks;
    std::optional<QuitCoordinator::BackupReply> reply;
    bool backupStarts = true;
    QStringList events;
    int stops = 0;
};

TEST_F(QuitCoordinatorTest, WithoutABackupItEndsAtOnceAfterTheEdits)
{
    backupStarts = false;
    QuitCoordinator coordinator(hooks);
    coordinator.requestQuit();
    EXPECT_EQ(events, (QStringList{"edits", "backup", "exit 0"}));
    EXPECT_EQ(stops, 1) << "a backup under way stops as the program ends";
    coordinator.requestQuit();
    EXPECT_EQ(events.size(), 3) << "one quit request is answered once";
}

TEST_F(QuitCoordinatorTest, EndsWhenTheBackupIsDone)
{
    QuitCoordinator coordinator(hooks);
    coordinator.requestQuit();
    EXPECT_EQ(events, (QStringList{"edits", "backup"}));
    timers.advance(2s);
    ASSERT_TRUE(reply->stillWaiting());
    reply->finished();
    EXPECT_EQ(events.last(), "exit 0");
    timers.advance(10s);
    EXPECT_EQ(events.size(), 3) << "the timer arriving too makes no second exit";
}

TEST_F(QuitCoordinatorTest, EndsAfterEightSecondsWhateverTheBackupDoes)
{
    QuitCoordinator coordinator(hooks);
    coordinator.requestQuit();
    timers.advance(7999ms);
    EXPECT_EQ(events.size(), 2);
    timers.advance(1ms);
    EXPECT_EQ(events.last(), "exit 0 cut off");
    EXPECT_FALSE(reply->stillWaiting()) << "a late backup records nothing";
    reply->finished();
    EXPECT_EQ(events.size(), 3);
}

TEST_F(QuitCoordinatorTest, ABackupStillAtWorkASecondBeforeTheLimitIsStoppedToCleanUp)
{
    QuitCoordinator coordinator(hooks);
    coordinator.requestQuit();
    timers.advance(6999ms);
    EXPECT_EQ(stops, 0);
    timers.advance(1ms);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(events.size(), 2) << "still waiting";
    ASSERT_TRUE(reply->stillWaiting());
    reply->finished();  // its copy and partial archive are gone
    EXPECT_EQ(events.last(), "exit 0");
}

TEST_F(QuitCoordinatorTest, SessionEndDeliversEditsWithoutQuitting)
{
    QuitCoordinator coordinator(hooks);
    coordinator.deliverPendingEdits();
    EXPECT_EQ(events, QStringList{"edits"});
    EXPECT_FALSE(coordinator.isQuitting());
}

TEST_F(QuitCoordinatorTest, QuitSignalsAreQuitRequests)
{
    backupStarts = false;
    for (int signal : {SIGTERM, SIGINT}) {
        events.clear();
        QuitCoordinator coordinator(hooks);
        coordinator.installSignalHandlers();
        std::raise(signal);
        ASSERT_TRUE(EventLoopWait::until([&] { return events.contains("exit 0"); }, 5000)) << signal;
    }
}

TEST_F(QuitCoordinatorTest, AModalDialogDoesNotHoldTheQuitUp)
{
    TimerScheduler timerScheduler;
    ScopedScheduler realTimers(timerScheduler);
    hooks.backupWait = 200ms;
    hooks.exit = [this](int code, bool) {
        events.append(QString("exit %1").arg(code));
        QCoreApplication::exit(code);
    };
    QuitCoordinator coordinator(hooks);
    QDialog dialog;
    QTimer::singleShot(0, &coordinator, &QuitCoordinator::requestQuit);
    QTimer::singleShot(5000, &dialog, &QDialog::accept);  // only if the quit failed
    dialog.exec();
    EXPECT_EQ(events, (QStringList{"edits", "backup", "exit 0"}));
}

struct ProbeRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

ProbeRun runProbe(const QString& mode, int signal = 0, const QStringList& arguments = {},
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    probe.start(QUIT_PROBE, QStringList{mode} + arguments);
    EXPECT_TRUE(probe.waitForStarted());
    if (signal) {
        EXPECT_TRUE(probe.waitForReadyRead(10000));
        ::kill(probe.processId(), signal);
    }
    EXPECT_TRUE(probe.waitForFinished(20000));
    return {probe.exitCode(), probe.exitStatus(), QString::fromUtf8(probe.readAllStandardOutput()),
            QString::fromUtf8(probe.readAllStandardError()), timer.elapsed()};
}

TEST(QuitProbe, TheProcessEndsCleanlyOnEveryRoad)
{
    const ProbeRun fast = runProbe("fast");
    EXPECT_EQ(fast.status, QProcess::NormalExit);
    EXPECT_EQ(fast.exitCode, 0);
    EXPECT_EQ(fast.out, "edits delivered\nbackup recorded\nended\n");

    // The backup thread is still at work: the process ends at the limit.
    const ProbeRun slow = runProbe("slow");
    EXPECT_EQ(slow.status, QProcess::NormalExit);
    EXPECT_EQ(slow.exitCode, 0);
    EXPECT_EQ(slow.out, "edits delivered\n");
    EXPECT_LT(slow.elapsedMs, 10000);
    EXPECT_FALSE(slow.err.contains("Destroyed while thread")) << qPrintable(slow.err);

    for (int signal : {SIGTERM, SIGINT}) {
        const ProbeRun signalled = runProbe("signal", signal);
        EXPECT_EQ(signalled.status, QProcess::NormalExit) << signal;
        EXPECT_EQ(signalled.exitCode, 0) << signal;
        EXPECT_EQ(signalled.out, "ready\nedits delivered\nended\n") << signal;
    }
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A home of the probe's own: temporary, data, configuration and runtime
// folders inside `home`.
QProcessEnvironment probeHome(const QTemporaryDir& home)
{
    QDir().mkpath(home.filePath("tmp"));
    QDir().mkpath(home.filePath("run"));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    environment.insert("TMPDIR", home.filePath("tmp"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    return environment;
}

const QByteArray bigManifest = R"({"id": "9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B", "title": "Big", "items": []})";

TEST(QuitProbe, ABackupCutOffAtQuitTakesAwayItsCopyAndPartialArchive)
{
    QTemporaryDir home;
    const QString library = home.filePath("Library");
    // Large enough that its backup is still at work when the quit stops it.
    // Recordings rather than sheets: the library's load reads every sheet,
    // which on a busy machine took longer than the quit it leads to.
    TestFiles::write(library + "/Big/project.json", bigManifest);
    for (int i = 0; i < 300; ++i)
        TestFiles::write(library + QStringLiteral("/Big/research/Take %1.wav").arg(i), TestFiles::noise(160 * 1024, i));
    const QProcessEnvironment environment = probeHome(home);

    const ProbeRun run = runProbe("cut-off", 0, {library}, environment);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.endsWith("ended\n")) << "it ended once the backup had cleaned up: " << qPrintable(run.out);
    EXPECT_TRUE(namesIn(home.filePath("tmp")).isEmpty()) << qPrintable(namesIn(home.filePath("tmp")).join(", "));
    const QStringList backups = namesIn(home.filePath("data/Tarnwicket/Backups/Big"));
    EXPECT_TRUE(backups.filter(".partial").isEmpty()) << qPrintable(backups.join(", "));
    EXPECT_TRUE(backups.filter(".zip").isEmpty()) << "the backup was done before the quit stopped it: "
                                                  << qPrintable(backups.join(", "));
}

TEST(QuitProbe, ABackupCutOffInsideOneLargeFileTakesAwayItsCopyAndPartialArchive)
{
    QTemporaryDir home;
    const QString library = home.filePath("Library");
    TestFiles::write(library + "/Big/project.json", bigManifest);
    // A recording of 400 MB, sparse: the backup copies and archives all of
    // it, while the disk holds little of it for long.
    QFile recording(library + "/Big/research/Interview.wav");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(recording).absolutePath()));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    ASSERT_TRUE(recording.resize(400LL * 1024 * 1024));
    recording.close();

    // The quit's clock moves to the stop once the archive is being written
    // from inside the file, and to the end of the wait only if the writer
    // then goes on through it.
    const ProbeRun run = runProbe("cut-off-inside", 0, {library, "Interview.wav"}, probeHome(home));
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.toStdString(), "edits delivered\nstopped inside the file\nended\n")
        << "it ended once the backup had cleaned up";
    EXPECT_TRUE(namesIn(home.filePath("tmp")).isEmpty()) << qPrintable(namesIn(home.filePath("tmp")).join(", "));
    const QStringList backups = namesIn(home.filePath("data/Tarnwicket/Backups/Big"));
    EXPECT_TRUE(backups.filter(".partial").isEmpty()) << qPrintable(backups.join(", "));
    EXPECT_TRUE(backups.filter(".zip").isEmpty()) << qPrintable(backups.join(", "));
}

}  // namespace

// The editor's page has not answered the quit's flush when its share of the
// cut-off is over: a page that is not at work (hung, stopped) is given up
// on; one at work is waited for, with the notice and Quit Now, until it
// answers, stops working, or the writer quits now. Each row: when the page
// stops working (never: it works till it answers), when it answers (never),
// when the writer chooses Quit Now (never), when a signal asks to quit (at
// 0: the signal is the quit's first request), and when the program ends. A
// signal never waits for a page at work, nor lets a quit go on waiting.
TEST_F(QuitCoordinatorTest, APageAtWorkIsWaitedForAndAHungOneIsNot)
{
    constexpr auto never = std::chrono::milliseconds::max();
    struct Case {
        const char* name;
        std::chrono::milliseconds stopsWorking;
        std::chrono::milliseconds answers;
        std::chrono::milliseconds quitNow;
        std::chrono::milliseconds signal;
        bool noticeShown;
        std::chrono::milliseconds ends;
    };
    const Case cases[] = {
        {"hung from the start", 0ms, never, never, never, false, 8000ms},
        {"at work, then answers", never, 20000ms, never, never, true, 23000ms},
        {"at work, then hangs", 12000ms, never, never, never, true, 16000ms},
        {"at work, Quit Now", never, never, 9000ms, never, true, 12000ms},
        {"at work past the cap", never, never, never, never, true, 123000ms},
        {"at work, SIGTERM asks", never, never, never, 0ms, false, 8000ms},
        {"at work, SIGTERM while the quit waits", never, never, never, 30000ms, true, 33000ms},
        {"at work, SIGTERM within the flush's share", never, never, never, 2000ms, false, 8000ms},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        events.clear();
        std::chrono::milliseconds now = 0ms;
        // Shared with the bound's task, which outlives the row.
        const auto flushed = std::make_shared<std::function<void()>>();
        std::function<void()> quitNow;
        hooks.flushEditor = [&, flushed](std::chrono::milliseconds bound, std::function<void()> done) {
            *flushed = std::move(done);
            // The bridge ends its flush once the bound ran out.
            timers.schedule(bound, [flushed] {
                if (*flushed)
                    std::exchange(*flushed, {})();
            });
        };
        hooks.pageIsWorking = [&] { return now < row.stopsWorking; };
        hooks.showStillSaving = [&](std::function<void()> quit) {
            events.append("notice");
            quitNow = std::move(quit);
        };
        QuitCoordinator coordinator(hooks);
        if (row.signal == 0ms)
            coordinator.requestQuitBySignal();
        else
            coordinator.requestQuit();
        for (; now < 200s && !events.contains("exit 0 cut off") && !events.contains("exit 0"); now += 100ms) {
            if (now == row.answers && *flushed)
                std::exchange(*flushed, {})();
            if (now == row.quitNow && quitNow)
                quitNow();
            if (now == row.signal && now > 0ms)
                coordinator.requestQuitBySignal();
            timers.advance(100ms);
        }
        EXPECT_EQ(events.contains("notice"), row.noticeShown);
        EXPECT_EQ(now, row.ends);
        EXPECT_TRUE(events.contains("edits"));
    }
}
