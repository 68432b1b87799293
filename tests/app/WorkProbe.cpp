// A program that does one piece of Tarnwicket's work on disk, so that a test
// can kill it part-way (SIGKILL) and see what the next start does with what
// it left. Modes:
//   backup PROJECT BACKUPS   backs the project folder up into the backups folder
//   restore ARCHIVE          unpacks a backup archive for a restore
//   restore-into ARCHIVE LIBRARY  restores a backup archive into the library
//   scrivener SCRIV LIBRARY  imports the Scrivener project into the library
// Prints "done" when the work ended without being killed.
//
// With WORK_PROBE_KILL_AFTER_RENAME=N the probe kills itself right after the
// Nth name it gives on disk (every rename, counted from 1): a test can then
// cut the work off at each point where a name changes, one run after another.
#include "BackupRestore.h"
#include "ProjectBackup.h"
#include "ProjectStore.h"
#include "RestoreFiles.h"
#include "ScrivenerImportPlan.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int renamed(long result)
{
    static const int killAfter = qEnvironmentVariableIntValue("WORK_PROBE_KILL_AFTER_RENAME");
    static std::atomic<int> renames{0};
    if (result == 0 && killAfter > 0 && ++renames == killAfter)
        ::kill(::getpid(), SIGKILL);
    return int(result);
}

}  // namespace

// The probe's own renames stand in for the C library's, for its code and Qt's.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    return renamed(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    return renameat2(fromFolder, from, toFolder, to, 0);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const QString mode = arguments[1];
    if (mode == "backup" && arguments.size() == 4) {
        const Backups::BackupOutcome outcome = Backups::backUpProjectNow(
            {arguments[2], QUuid::createUuid(), "Probe", {}, arguments[3], 5, QDateTime::currentDateTime()});
        std::printf("%s\n", outcome.ok() ? "done" : qPrintable(outcome.error));
    } else if (mode == "restore") {
        const RestoreFiles::Result result = RestoreFiles::unpack(arguments[2]);
        std::printf("%s\n", result.unpacked ? "done" : qPrintable(result.failure.message));
    } else if (mode == "restore-into" && arguments.size() == 4) {
        const WorkspacePtr workspace = ProjectStore::loadWorkspace(arguments[3]);
        BackupRestore::restore(arguments[2], workspace, &application, [](const BackupRestore::Result& result) {
            std::printf("%s\n", result.error.isEmpty() ? "done" : qPrintable(result.error));
            QCoreApplication::quit();
        });
        application.exec();
    } else if (mode == "scrivener" && arguments.size() == 4) {
        const WorkspacePtr workspace = ProjectStore::loadWorkspace(arguments[3]);
        const ScrivenerReadOutcome read = ScrivenerImportPlan::readAndPlan(arguments[2]);
        if (!read.plan)
            return 1;
        const ScrivenerImportPlan::ApplyResult applied = ScrivenerImportPlan::apply(*read.plan, "Imported", {}, *workspace);
        std::printf("%s\n", applied.ok() ? "done" : qPrintable(applied.error));
    } else {
        return 2;
    }
    return 0;
}
