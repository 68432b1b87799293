// Restores a backup as the Restore command does (unpacked, identifiers
// renewed, synced, moved into the library and loaded) and unpacks the same
// archive with `unzip -q` followed by the same one sync of the disk, in turns
// (each round the other goes first), at two sizes: a project of 500 sheets
// (each with its editor sidecar, a note and 5 snapshots: 4,002 files) and
// one of 70,152 files (3,050 sheets with 20 snapshots each). Prints each
// round, the medians and their ratio with the load beside them, and the
// processor time of each (the restore's threads against the unzip process).

#include "BackupRestore.h"
#include "CpuClock.h"
#include "EventLoopWait.h"
#include "FolderTree.h"
#include "InTurns.h"
#include "ProjectBackup.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "ScopedEnvironment.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

#include <sys/resource.h>

namespace {

const char* const Words[] = {"the", "quiet", "river", "turned", "north", "beneath", "a", "sky", "of", "ash",
                             "and", "she", "remembered", "every", "word", "her", "father", "had", "never", "said"};

QByteArray paragraphs(QRandomGenerator& random, int count, int words)
{
    QByteArray text;
    for (int p = 0; p < count; ++p) {
        text += "<p>";
        for (int i = 0; i < words; ++i)
            text += QByteArray(i ? " " : "") + Words[random.bounded(int(std::size(Words)))];
        text += "</p>\n";
    }
    return text;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A project saved as the store saves it: sheets named in the manifest, with
// their sidecars, notes and snapshots named by the sheets' identifiers.
void makeProject(const QString& folder, int sheets, int snapshots, int paragraphCount)
{
    QRandomGenerator random(42);
    const QDateTime created(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder, .title = "Benchmark",
                                                   .statuses = defaultStatuses(), .creationDate = created,
                                                   .lastModifiedDate = created});
    for (const QString& sub : {"sheets", "notes", "versions"})
        QDir().mkpath(folder + "/" + sub);
    for (int i = 0; i < sheets; ++i) {
        const QString name = QString("Sheet %1.html").arg(i);
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = QString("Sheet %1").arg(i),
                                                 .fileName = name, .creationDate = created, .lastModifiedDate = created});
        project->appendItem(BinderItem(sheet));
        const QString id = sheet->id().toString(QUuid::WithoutBraces).toUpper();
        const QByteArray html = paragraphs(random, paragraphCount, 100);
        write(folder + "/sheets/" + name, html);
        write(folder + "/sheets/" + QString("Sheet %1.tiptap.json").arg(i), "{\"type\":\"doc\",\"sheet\":\"" + id.toUtf8() + "\"}");
        write(folder + "/notes/" + id + ".txt", "A note about " + id.toUtf8());
        QDir().mkpath(folder + "/versions/" + id);
        for (int v = 0; v < snapshots; ++v)
            write(folder + QString("/versions/%1/2025-01-01 10.%2.00.html").arg(id).arg(v, 2, 10, QChar('0')), html);
    }
    if (!ProjectStore::saveManifest(*project))
        qFatal("cannot save the manifest");
    QFile manifest(folder + "/project.json");
    QString error;
    if (!manifest.open(QIODevice::ReadOnly) || !ProjectManifest::decode(manifest.readAll(), &error))
        qFatal("the manifest does not decode: %s", qPrintable(error));
}

// Processor time of the child processes that have ended, in milliseconds.
double childrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Processor time of this process, every thread, in milliseconds.
double processCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void run(const QString& label, const QString& base, int sheets, int snapshots, int paragraphCount, int rounds)
{
    const QString source = base + "/Source/Benchmark";
    makeProject(source, sheets, snapshots, paragraphCount);
    const Backups::BackupOutcome backup = Backups::backUpProjectNow(
        {source, QUuid::createUuid(), "Benchmark", {}, base + "/Backups", 5, QDateTime::currentDateTime()});
    if (!backup.ok())
        qFatal("backup failed: %s", qPrintable(backup.error));
    std::printf("%s: archive %.1f MB, load %s\n", qPrintable(label), double(QFileInfo(backup.archive).size()) / 1e6,
                InTurns::loadAverage().constData());

    const QString library = base + "/Library";
    const QString unzipped = base + "/Unzipped";
    std::vector<double> ours, peer, oursCpu, peerCpu;
    const auto restore = [&] {
        QDir().mkpath(library);
        const WorkspacePtr workspace = Workspace::create(library);
        std::optional<BackupRestore::Result> result;
        QObject context;
        const double cpu = processCpuMs();
        ours.push_back(InTurns::wallMs([&] {
            BackupRestore::restore(backup.archive, workspace, &context, [&](BackupRestore::Result r) { result = r; });
            EventLoopWait::until([&] { return result.has_value(); }, 600'000);
        }));
        oursCpu.push_back(processCpuMs() - cpu);
        if (!result || !result->project)
            qFatal("restore failed: %s", result ? qPrintable(result->error) : "timed out");
        FolderTree::remove(library);
    };
    const auto unzip = [&] {
        QDir().mkpath(unzipped);
        const double cpu = childrenCpuMs();
        peer.push_back(InTurns::wallMs([&] {
            QProcess process;
            process.start("unzip", {"-q", backup.archive, "-d", unzipped});
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                qFatal("unzip failed");
            FolderTree::syncFileSystem(unzipped);
        }));
        peerCpu.push_back(childrenCpuMs() - cpu);
        FolderTree::remove(unzipped);
    };
    for (int round = 0; round < rounds; ++round) {
        const bool oursFirst = round % 2 == 0;
        if (oursFirst) {
            restore();
            unzip();
        } else {
            unzip();
            restore();
        }
        std::printf("  round %d (%s first): restore %.0f ms, unzip and sync %.0f ms, ratio %.2f, load %s\n", round + 1,
                    oursFirst ? "restore" : "unzip", ours.back(), peer.back(), ours.back() / peer.back(),
                    InTurns::loadAverage().constData());
        std::fflush(stdout);
    }
    std::printf("  median of %d rounds: restore %.0f ms, unzip %.0f ms, ratio %.2f\n", rounds, InTurns::median(ours),
                InTurns::median(peer), InTurns::median(ours) / std::max(InTurns::median(peer), 1e-9));
    std::printf("  processor time, median: restore %.0f ms, unzip %.0f ms\n", InTurns::median(oursCpu),
                InTurns::median(peerCpu));
    FolderTree::remove(base);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    // The restore unpacks beside the library, as on a machine whose
    // temporary folder shares the disk of the home folder.
    QDir().mkpath(temporary.filePath("tmp"));
    const ScopedEnvironment temporaryFolder("TMPDIR", temporary.filePath("tmp"));
    run("500 sheets, 4,002 files", temporary.filePath("small"), 500, 5, 10, 10);
    run("3,050 sheets with 20 snapshots, 70,152 files", temporary.filePath("large"), 3050, 20, 1, 3);
    return 0;
}
