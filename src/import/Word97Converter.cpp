/*
 * Runs an external office program on one file and reads back the single document it writes.
 * installed() finds the program, and toOpenDocument() makes a scratch folder, starts the process
 * with its profile and output inside that folder, waits up to the timeout and returns the bytes. A
 * scope guard removes the folder on each way out once it exists.
 */
#include "Word97Converter.h"

#include "FileBytes.h"
#include "FolderTree.h"
#include "Log.h"
#include "TemporaryWork.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QUrl>

#include <csignal>
#include <unistd.h>

Word97Converter Word97Converter::installed()
{
    // The first name found wins. If neither is on the PATH, program ends up empty, which
    // toOpenDocument() takes as having no converter.
    Word97Converter converter;
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        converter.program = QStandardPaths::findExecutable(name);
        if (!converter.program.isEmpty())
            break;
    }
    return converter;
}

std::optional<QByteArray> Word97Converter::toOpenDocument(const QString& path) const
{
    if (program.isEmpty())
        return std::nullopt;
    // Private (0700), and removed with everything in it.
    const TemporaryWork::Folder made = TemporaryWork::makeTemporaryFolder(TemporaryWork::Kind::WordConversion);
    if (made.path.isEmpty())
        return std::nullopt;
    // Set up only once there is a folder to remove. It must stay ahead of the returns below, or a
    // failed conversion would leave its files behind.
    const auto removeFolder = qScopeGuard([&made] { FolderTree::remove(made.path); });
    const QDir folder(made.path);
    const QString output = folder.filePath(QStringLiteral("out"));
    // LibreOffice expects the profile as a file URL. A profile of its own keeps this run apart
    // from a LibreOffice the user already has open.
    const QString profile = QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);

    QProcess process;
    process.setProgram(program);
    // An absolute path never reads as an option, whatever the file is called.
    process.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                          u"-env:UserInstallation=" + profile, QStringLiteral("--convert-to"), QStringLiteral("odt"),
                          QStringLiteral("--outdir"), output, QFileInfo(path).absoluteFilePath()});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Its own process group, so that a time-out ends the helpers it starts too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted())
        return std::nullopt;
    // The default of two minutes is passed as 120000 milliseconds. The child made itself the
    // leader of a group whose number is its process id, so the negative id in kill() reaches the
    // whole group.
    if (!process.waitForFinished(int(timeout.count()))) {
        Log::warning("Import", u"Word 97 conversion timed out for " + QFileInfo(path).fileName());
        ::kill(-pid_t(process.processId()), SIGKILL);
        // Collects the killed process before the guard removes the folder it was working in.
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    // A zero exit code alone does not show that a document was written, so exactly one .odt file
    // must be there.
    const QFileInfoList written = QDir(output).entryInfoList({QStringLiteral("*.odt")}, QDir::Files);
    if (written.size() != 1)
        return std::nullopt;
    // The return value is built before the guard runs, so the file still exists while it is read.
    return FileBytes::read(written.first().absoluteFilePath());
}
