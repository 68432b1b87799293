// A small program that quits through QuitCoordinator, so that a test can see
// how the process really ends. Modes:
//   slow    a backup that would take 30 s; the wait is 300 ms
//   fast    a backup done after 100 ms
//   signal  no backup; waits for SIGTERM or SIGINT after printing "ready"
//   cut-off LIBRARY  the real backup on quit of the library, stopped after
//           100 ms and given until 1.5 s to clean up
#include "BackupScheduler.h"
#include "ProjectStore.h"
#include "QuitCoordinator.h"

#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("fast");

    QuitCoordinator::Hooks hooks;
    hooks.deliverPendingEdits = [] { std::printf("edits delivered\n"); };
    WorkspacePtr library;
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
