/*
 * Runs a program found on the machine to its end and hands back its exit code with both output
 * streams apart. A program that does not start yields the default Output, whose exit code of -1 is
 * also what a crash gives, so ok() is false for both.
 */
#include "ExternalTool.h"

#include <QProcess>
#include <QStandardPaths>

namespace ExternalTool {

bool available(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool missingIsFailure()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

Output run(const QString& program, const QStringList& arguments, const QByteArray& input, const QString& workingFolder)
{
    QProcess process;
    // A UTF-8 locale, so that tools print and match non-ASCII names as UTF-8.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    // Closing the channel after the input gives the program its end of file; one that reads to the
    // end would otherwise never exit, and the wait below has no time limit.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    Output output;
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = process.readAllStandardOutput();
    output.err = process.readAllStandardError();
    return output;
}

}  // namespace ExternalTool
