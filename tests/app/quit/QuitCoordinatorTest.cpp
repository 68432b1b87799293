#include "QuitCoordinator.h"

#include "EventLoopWait.h"
#include "ManualClockScheduler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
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
    }

    ManualClock clock{QDateTime(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC)};
    ManualClockScheduler timers{clock};
    ScopedScheduler useTimers{timers};
    QuitCoordinator::Hooks hooks;
    std::optional<QuitCoordinator::BackupReply> reply;
    bool backupStarts = true;
    QStringList events;
};

TEST_F(QuitCoordinatorTest, WithoutABackupItEndsAtOnceAfterTheEdits)
{
    backupStarts = false;
    QuitCoordinator coordinator(hooks);
    coordinator.requestQuit();
    EXPECT_EQ(events, (QStringList{"edits", "backup", "exit 0"}));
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

ProbeRun runProbe(const QString& mode, int signal = 0)
{
    QProcess probe;
    QElapsedTimer timer;
    timer.start();
    probe.start(QUIT_PROBE, {mode});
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

}  // namespace
