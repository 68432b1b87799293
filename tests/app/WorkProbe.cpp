// A program that does one piece of Tarnwicket's work on disk, so that a test
// can kill it part-way (SIGKILL) and see what the next start does with what
// it left. Modes:
//   backup PROJECT BACKUPS   backs the project folder up into the backups folder
//   restore ARCHIVE          unpacks a backup archive for a restore
//   scrivener SCRIV LIBRARY  imports the Scrivener project into the library
// Prints "done" when the work ended without being killed.
#include "ProjectBackup.h"
#include "ProjectStore.h"
#include "RestoreFiles.h"
#include "ScrivenerImportPlan.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <cstdio>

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
