// Backs up projects of 500 and of 70,000 sheets of prose (each sheet its
// HTML file with its meta block and its editor sidecar, one in ten with
// notes, and the manifest the store writes for them) and zips the same
// folder with `zip -r -6 -q`, in turns (each round the other goes first),
// both pinned to the same cores, printing both times, their medians and the
// ratio beside the 1.2 target, with the load beside them. The backup syncs
// its archive and the folder it lands in before it counts as made; the zip is
// synced the same way inside its time. Also printed: the processor time of
// each (every thread of the backup against the zip process), which the
// machine's load does not change, and the 8 s a backup at quit may take.
//
// Options: --sheets N (one size instead of both), --rounds N, --cores 4,5
// (the cores both run on; by default the last four this program may use).

#include "AtomicFile.h"
#include "CpuClock.h"
#include "FileBytes.h"
#include "InTurns.h"
#include "ProjectBackup.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetRef.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double target = 1.2;
// What a backup at quit has before it is stopped (the quit's 8 s less the
// second left for cleaning up).
constexpr double quitLimitMs = 7000;

const QStringList vocabulary = QStringLiteral(
    "the of and to a in that it was he she her his had with for as at on but not by be this from they "
    "which or were all one said there so we an would what when if no out up into them been could more "
    "then time now only over little very about like before back after first long house again door "
    "window light night morning road letter garden river winter summer silence voice hand face eyes "
    "remembered walked turned looked waited answered nothing something always never perhaps almost "
    "caf\u00E9 na\u00EFve fa\u00E7ade \u201Cwell\u201D \u201Cyes\u201D it\u2019s don\u2019t \u2014 "
    "harbour mother brother sister table kitchen stairs field station train carriage ticket coat "
    "quietly against beneath between through across towards without until while because though")
                                    .split(u' ');

// One sentence of 6 to 23 words, common words far more often than the rest,
// now and then emphasised.
QString sentence(QRandomGenerator& random)
{
    const int length = 6 + random.bounded(18);
    QString text;
    for (int i = 0; i < length; ++i) {
        const int pick = random.bounded(100) < 45 ? random.bounded(24) : random.bounded(vocabulary.size());
        QString word = vocabulary[pick];
        if (i == 0)
            word[0] = word[0].toUpper();
        if (random.bounded(60) == 0)
            word = QStringLiteral("<em>") + word + QStringLiteral("</em>");
        else if (random.bounded(25) == 0)
            word += u',';
        text += (i > 0 ? QStringLiteral(" ") : QString()) + word;
    }
    return text + (random.bounded(8) == 0 ? QStringLiteral("?") : QStringLiteral("."));
}

// A sheet of 100 to 500 words in paragraphs, as its HTML and as the editor's
// sidecar of the same paragraphs.
QPair<QString, QString> sheetTexts(QRandomGenerator& random)
{
    const int words = 100 + random.bounded(400);
    QString html;
    QString json = QStringLiteral("{\"type\":\"doc\",\"content\":[");
    for (int written = 0, paragraph = 0; written < words; ++paragraph) {
        QString text;
        const int sentences = 2 + random.bounded(5);
        for (int s = 0; s < sentences; ++s) {
            const QString one = sentence(random);
            written += int(one.count(u' ')) + 1;
            text += (s > 0 ? QStringLiteral(" ") : QString()) + one;
        }
        html += QStringLiteral("<p>") + text + QStringLiteral("</p>");
        QString escaped = text;
        escaped.replace(u'"', QStringLiteral("\\\""));
        json += (paragraph ? QStringLiteral(",") : QString())
            + QStringLiteral("{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"") + escaped
            + QStringLiteral("\"}]}");
    }
    return {html, json + QStringLiteral("]}")};
}

void writeOrDie(const QString& path, const QString& text)
{
    if (const QString failure = FileBytes::write(path, text.toUtf8()); !failure.isEmpty())
        qFatal("cannot write the project: %s", qPrintable(failure));
}

// A project folder as the store leaves it; returns its size in bytes.
qint64 makeProject(const QString& folder, int sheets)
{
    QRandomGenerator random(20261217);
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder, .title = "Benchmark"});
    QDir().mkpath(ProjectPaths::sheetsFolder(folder));
    QDir().mkpath(ProjectPaths::notesFolder(folder));
    QSet<QUuid> noted;
    qint64 bytes = 0;
    for (int s = 0; s < sheets; ++s) {
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                                 .title = QStringLiteral("Scene %1").arg(s + 1),
                                                 .fileName = QStringLiteral("Scene %1.html").arg(s + 1),
                                                 .synopsis = s % 3 == 0 ? QStringLiteral("Where it all goes wrong.")
                                                                        : QString()});
        project->appendItem(BinderItem(sheet));
        const auto [html, json] = sheetTexts(random);
        const QString file = embedMetaBlock(html, *sheet);
        writeOrDie(sheetFileURL(*sheet, *project), file);
        writeOrDie(sheetSidecarURL(*sheet, *project), json);
        bytes += file.toUtf8().size() + json.toUtf8().size();
        if (s % 10 == 0) {
            writeOrDie(sheetNotesURL(*sheet, *project), QStringLiteral("Check the dates.\nAsk about the harbour."));
            noted.insert(sheet->id());
        }
    }
    project->setNotedSheetIDs(noted);
    if (const AtomicFile::Result saved = ProjectStore::saveManifest(*project); !saved)
        qFatal("cannot save the manifest: %s", qPrintable(saved.error));
    return bytes + QFileInfo(ProjectPaths::manifest(folder)).size();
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

// Pins this process, the threads it starts and its children to the cores.
QList<int> pin(QList<int> cores)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    if (cores.isEmpty()) {
        for (int core = CPU_SETSIZE - 1; core >= 0 && cores.size() < 4; --core) {
            if (CPU_ISSET(core, &allowed))
                cores.prepend(core);
        }
    }
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (const int core : cores)
        CPU_SET(core, &chosen);
    if (sched_setaffinity(0, sizeof chosen, &chosen) != 0)
        qFatal("cannot pin to the cores asked for");
    return cores;
}

void measure(const QString& root, int sheets, int rounds)
{
    const QString parent = QDir(root).filePath(QStringLiteral("%1 sheets").arg(sheets));
    const QString project = QDir(parent).filePath("Benchmark");
    QElapsedTimer made;
    made.start();
    const qint64 bytes = makeProject(project, sheets);
    std::printf("\n%d sheets (%d files, %.1f MB) written in %.1f s\n", sheets, 2 * sheets + sheets / 10 + 2,
                double(bytes) / 1e6, double(made.elapsed()) / 1e3);
    ::sync();

    int backupsMade = 0;
    int zipsMade = 0;
    std::vector<double> backupCpu;
    std::vector<double> zipCpu;
    qint64 backupSize = 0;
    qint64 zipSize = 0;
    const auto backUp = [&] {
        const QString backups = QDir(parent).filePath(QString("Backups %1").arg(++backupsMade));
        const double cpu = CpuClock::processMs();
        const Backups::BackupOutcome outcome = Backups::backUpProjectNow(
            {project, QUuid::createUuid(), "Benchmark", {}, backups, 5, QDateTime::currentDateTime()});
        backupCpu.push_back(CpuClock::processMs() - cpu);
        if (!outcome.ok())
            qFatal("backup failed: %s", qPrintable(outcome.error));
        backupSize = QFileInfo(outcome.archive).size();
        QFile::remove(outcome.archive);
    };
    const auto zip = [&] {
        const QString references = QDir(parent).filePath(QString("References %1").arg(++zipsMade));
        QDir().mkpath(references);
        const QString reference = QDir(references).filePath("reference.zip");
        const double cpu = childrenCpuMs();
        QProcess process;
        process.setWorkingDirectory(parent);
        process.start("zip", {"-r", "-6", "-q", reference, "Benchmark"});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            qFatal("zip failed");
        syncAsTheBackupDoes(reference);
        zipCpu.push_back(childrenCpuMs() - cpu);
        zipSize = QFileInfo(reference).size();
        QFile::remove(reference);
    };

    std::printf("load %s at the start\n", InTurns::loadAverage().constData());
    const InTurns::Times times = InTurns::run(rounds, backUp, zip, [](const InTurns::Times& t, bool oursFirst) {
        std::printf("round %zu (%s first): backup %.0f ms, zip -r -6 and sync %.0f ms, ratio %.2f, load %s\n",
                    t.ours.size(), oursFirst ? "backup" : "zip", t.ours.back(), t.peer.back(),
                    t.ours.back() / t.peer.back(), InTurns::loadAverage().constData());
        std::fflush(stdout);
    });
    std::printf("%d sheets, median of %d rounds: backup %.0f ms, zip %.0f ms, ratio %.2f (target %.1f)\n", sheets,
                rounds, times.oursMedian(), times.peerMedian(), times.ratio(), target);
    std::printf("archives: backup %.1f MB, zip %.1f MB\n", double(backupSize) / 1e6, double(zipSize) / 1e6);
    std::printf("processor time, median: backup (every thread) %.0f ms, zip process %.0f ms, ratio %.2f; load %s\n",
                InTurns::median(backupCpu), InTurns::median(zipCpu),
                InTurns::median(backupCpu) / std::max(InTurns::median(zipCpu), 1e-9),
                InTurns::loadAverage().constData());
    std::printf("a backup at quit has %.0f ms: this one %s\n", quitLimitMs,
                times.oursMedian() < quitLimitMs ? "fits" : "does not fit");
    std::fflush(stdout);
    QDir(parent).removeRecursively();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes = {500, 70000};
    int rounds = 0;
    QList<int> cores;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--sheets")
            sizes = {arguments[i + 1].toInt()};
        else if (arguments[i] == "--rounds")
            rounds = arguments[i + 1].toInt();
        else if (arguments[i] == "--cores")
            for (const QString& core : arguments[i + 1].split(u','))
                cores.append(core.toInt());
    }
    cores = pin(cores);
    QStringList pinned;
    for (const int core : cores)
        pinned.append(QString::number(core));
    std::printf("backup and zip pinned to cores %s\n", qPrintable(pinned.join(u',')));
    QTemporaryDir temporary;
    for (const int sheets : sizes)
        measure(temporary.path(), sheets, rounds > 0 ? rounds : sheets > 10000 ? 3 : 7);
    return 0;
}
