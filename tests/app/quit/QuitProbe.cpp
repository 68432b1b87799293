// A small program that quits through QuitCoordinator, so that a test can see
// how the process really ends. Modes:
//   slow    a backup that would take 30 s; the wait is 300 ms
//   fast    a backup done after 100 ms
//   signal  no backup; waits for SIGTERM or SIGINT after printing "ready"
//   cut-off LIBRARY  the real backup on quit of the library, stopped after
//           100 ms and given until 1.5 s to clean up
//   cut-off-inside LIBRARY NAME  the real backup on quit with the real waits,
//           whose clock moves once the archive is being written from the
//           file NAME: to the stop as soon as the writer is
//           inside that file, and to the end of the wait only if the writer
//           then goes on through it regardless
#include "BackupScheduler.h"
#include "ManualClockScheduler.h"
#include "ProjectStore.h"
#include "QuitCoordinator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <thread>

namespace {

// How far this process has read into a file named `name`, while one is open
// for reading only: the project's own file, which the backup reads straight
// into its archive.
std::optional<qint64> readingPosition(const QString& name)
{
    const QFileInfoList descriptors = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo& descriptor : descriptors) {
        if (QFileInfo(descriptor.symLinkTarget()).fileName() != name)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + descriptor.fileName());
        if (!info.open(QIODevice::ReadOnly))
            continue;
        std::optional<qint64> position;
        bool readOnly = false;
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("pos:"))
                position = line.mid(4).trimmed().toLongLong();
            else if (line.startsWith("flags:"))
                readOnly = (line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) == O_RDONLY;
        }
        if (readOnly && position)
            return position;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("fast");

    QuitCoordinator::Hooks hooks;
    hooks.deliverPendingEdits = [] { std::printf("edits delivered\n"); };
    WorkspacePtr library;
    if (mode == "cut-off-inside") {
        ManualClock clock(QDateTime::currentDateTimeUtc());
        ManualClockScheduler timers(clock);
        ScopedScheduler useTimers(timers);
        library = ProjectStore::loadWorkspace(QString::fromLocal8Bit(argv[2]));
        BackupScheduler::shared().start(library, {});
        QuitCoordinator coordinator(hooks);
        const QString name = QString::fromLocal8Bit(argv[3]);
        std::optional<qint64> stoppedAt;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::optional<qint64> position = readingPosition(name);
            if (!position || *position == 0)
                return;
            if (!stoppedAt) {
                stoppedAt = position;
                std::printf("stopped inside the file\n");
                timers.advance(hooks.backupWait - hooks.cleanupWait);
            } else if (*position > *stoppedAt + 4 * 1024 * 1024) {
                std::printf("the writer went on past the stop\n");
                timers.advance(hooks.cleanupWait);
            }
        });
        watch.start(1);
        QTimer::singleShot(0, &coordinator, &QuitCoordinator::requestQuit);
        const int code = app.exec();
        std::printf("ended\n");
        return code;
    }
    if (mode == "cut-off") {
        library = ProjectStore::loadWorkspace(QString::fromLocal8Bit(argv[2]));
        BackupScheduler::shared().start(library, {});
        hooks.backupWait = std::chrono::milliseconds(1500);
        hooks.cleanupWait = std::chrono::milliseconds(1400);
        QuitCoordinator coordinator(hooks);
        QTimer::singleShot(0, &coordinator, &QuitCoordinator::requestQuit);
        const int code = app.exec();
        std::printf("ended\n");
        return code;
    }
    hooks.backupWait = std::chrono::milliseconds(300);
    hooks.startBackup = [mode](QuitCoordinator::BackupReply reply) {
        if (mode == "signal")
            return false;
        const auto duration = std::chrono::milliseconds(mode == "slow" ? 30000 : 100);
        std::thread([duration, reply] {
            std::this_thread::sleep_for(duration);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [reply] {
                    if (reply.stillWaiting()) {
                        std::printf("backup recorded\n");
                        reply.finished();
                    }
                },
                Qt::QueuedConnection);
        }).detach();
        return true;
    };
    QuitCoordinator coordinator(hooks);
    coordinator.install(app);
    if (mode == "signal") {
        std::printf("ready\n");
        std::fflush(stdout);
    } else {
        QTimer::singleShot(0, &coordinator, &QuitCoordinator::requestQuit);
    }
    const int code = app.exec();
    std::printf("ended\n");
    return code;
}
