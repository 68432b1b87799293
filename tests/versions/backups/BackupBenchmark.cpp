// Backs up a project of 300 sheets (1,000 words each, with their editor
// sidecars and 5 versions: 2,101 files) and zips the same folder with
// `zip -r -6 -q`, in turns (each round the other goes first), printing both
// times, their medians and the ratio, with the load beside them. The backup
// syncs its archive and the folder it lands in before it counts as made; the
// zip is synced the same way inside its time. Also printed: the ratio against
// the zip net of its start-up (a zip of one small file), and the processor
// time of each (the backup's thread against the zip process), which the
// machine's load does not change.

#include "AtomicFile.h"
#include "CpuClock.h"
#include "InTurns.h"
#include "ProjectBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* const Words[] = {"the", "quiet", "river", "turned", "north", "beneath", "a", "sky", "of", "ash",
                             "and", "she", "remembered", "every", "word", "her", "father", "had", "never", "said"};

QByteArray paragraphText(QRandomGenerator& random, int words)
{
    QByteArray text;
    for (int i = 0; i < words; ++i) {
        if (i)
            text += ' ';
        text += Words[random.bounded(int(std::size(Words)))];
    }
    return text;
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void makeProject(const QString& folder)
{
    QRandomGenerator random(42);
    write(folder + "/project.json", "{\"title\":\"Benchmark\"}");
    for (int sheet = 0; sheet < 300; ++sheet) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QByteArray html;
        QByteArray json = "{\"type\":\"doc\",\"content\":[";
        for (int paragraph = 0; paragraph < 10; ++paragraph) {
            const QByteArray text = paragraphText(random, 100);
            html += "<p>" + text + "</p>\n";
            json += (paragraph ? "," : "") + QByteArray("{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"")
                + text + "\"}]}";
        }
        json += "]}";
        const QString name = QString("Sheet %1").arg(sheet);
        write(folder + "/sheets/" + name + ".html", html);
        write(folder + "/sheets/" + name + ".tiptap.json", json);
        for (int version = 0; version < 5; ++version)
            write(folder + QString("/versions/%1/2025-01-0%2 10.00.00.html").arg(id).arg(version + 1), html);
    }
}

constexpr int rounds = 10;

QByteArray loadAverage()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

// Processor time of the child processes that have ended, in milliseconds.
double childrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What the backup does once its archive is written: the file's data on the
// disk, then the folder that names it.
void syncAsTheBackupDoes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ::fdatasync(file.handle()) != 0)
        qFatal("cannot sync %s", qPrintable(path));
    AtomicFile::syncFolder(QFileInfo(path).absolutePath());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString project = temporary.filePath("Benchmark");
    makeProject(project);

    write(temporary.filePath("Small/note.txt"), "a note");

    int backupsMade = 0;
    int zipsMade = 0;
    std::vector<double> backupCpu;
    std::vector<double> zipCpu;
    const auto backUp = [&] {
        const QString backups = temporary.filePath(QString("Backups %1").arg(++backupsMade));
        const double cpu = CpuClock::threadMs();
        const Backups::BackupOutcome outcome = Backups::backUpProjectNow(
            {project, QUuid::createUuid(), "Benchmark", {}, backups, 5, QDateTime::currentDateTime()});
        backupCpu.push_back(CpuClock::threadMs() - cpu);
        if (!outcome.ok())
            qFatal("backup failed: %s", qPrintable(outcome.error));
    };
    const auto zip = [&](const QString& folder) {
        const QString references = temporary.filePath(QString("References %1").arg(++zipsMade));
        QDir().mkpath(references);
        const QString reference = QDir(references).filePath("reference.zip");
        const double cpu = childrenCpuMs();
        QProcess process;
        process.setWorkingDirectory(temporary.path());
        process.start("zip", {"-r", "-6", "-q", reference, folder});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            qFatal("zip failed");
        syncAsTheBackupDoes(reference);
        return childrenCpuMs() - cpu;
    };
    const auto zipFolder = [&] { zipCpu.push_back(zip("Benchmark")); };

    std::vector<double> startUp;
    for (int round = 0; round < rounds; ++round)
        startUp.push_back(InTurns::wallMs([&] { zip("Small"); }));
    const double zipStartUp = InTurns::median(startUp);

    std::printf("load %s at the start\n", loadAverage().constData());
    const InTurns::Times times = InTurns::run(rounds, backUp, zipFolder, [](const InTurns::Times& t, bool oursFirst) {
        std::printf("round %zu (%s first): backup %.0f ms, zip -r -6 and sync %.0f ms, ratio %.2f, load %s\n",
                    t.ours.size(), oursFirst ? "backup" : "zip", t.ours.back(), t.peer.back(),
                    t.ours.back() / t.peer.back(), loadAverage().constData());
    });
    std::printf("median of %d rounds: backup %.0f ms, zip %.0f ms, ratio %.2f\n", rounds, times.oursMedian(),
                times.peerMedian(), times.ratio());
    std::printf("zip's start-up (one small file, synced) %.1f ms; ratio net of it %.2f\n", zipStartUp,
                times.oursMedian() / std::max(times.peerMedian() - zipStartUp, 1e-9));
    std::printf("processor time, median: backup's thread %.0f ms, zip process %.0f ms, ratio %.2f; load %s\n",
                InTurns::median(backupCpu), InTurns::median(zipCpu),
                InTurns::median(backupCpu) / std::max(InTurns::median(zipCpu), 1e-9), loadAverage().constData());
    return 0;
}
