// How long the library takes to load: 20 projects of 500 sheets each
// (10,000 binder nodes in groups of 25), every sheet file present, next to
// reading and parsing the same manifests with a bare QJsonDocument. The
// load's "ratio" counter is its time over the bare parse's (the median of a
// separate series); run pinned to one core (taskset -c N), it should stay
// under 1.2.
#include "CpuClock.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetMeta.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int projectCount = 20;
constexpr int groupsPerProject = 20;
constexpr int sheetsPerGroup = 25;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Written with plain writes: syncing 10,000 files would take longer than
// everything measured here.
void writeProject(const QString& folder, int number)
{
    QDir().mkpath(folder + "/sheets");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<BinderItem> items;
    for (int g = 0; g < groupsPerProject; ++g) {
        QList<BinderItem> children;
        for (int s = 0; s < sheetsPerGroup; ++s) {
            const QString title = QStringLiteral("Scene %1.%2").arg(g + 1).arg(s + 1);
            const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = title,
                                                     .fileName = title + ".html", .wordCount = 1200,
                                                     .tags = {"draft", "plot"}, .synopsis = "Things happen.",
                                                     .status = QStringLiteral("todo"), .creationDate = now,
                                                     .lastModifiedDate = now});
            writeFile(folder + "/sheets/" + sheet->fileName(),
                      embedMetaBlock("<p>Text of " + title + ".</p>", *sheet).toUtf8());
            children.append(BinderItem(sheet));
        }
        children.append(BinderItem(GroupRef::create({.id = QUuid::createUuid(), .title = "Notes",
                                                      .creationDate = now, .lastModifiedDate = now})));
        items.append(BinderItem(GroupRef::create({.id = QUuid::createUuid(), .title = QStringLiteral("Chapter %1").arg(g + 1),
                                                   .children = children, .creationDate = now, .lastModifiedDate = now})));
    }
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder,
                                                   .title = QStringLiteral("Novel %1").arg(number),
                                                   .statuses = defaultStatuses(), .creationDate = now,
                                                   .lastModifiedDate = now, .items = items});
    writeFile(folder + "/project.json", ProjectManifest(*project).encode());
}

const QString& library()
{
    static QTemporaryDir root;
    static const bool written = [] {
        for (int p = 0; p < projectCount; ++p)
            writeProject(root.filePath(QStringLiteral("Novel %1").arg(p + 1)), p + 1);
        return true;
    }();
    Q_UNUSED(written);
    static const QString path = root.path();
    return path;
}

// Reading and parsing every manifest, and nothing else.
qint64 bareParseNanoseconds()
{
    QElapsedTimer timer;
    timer.start();
    for (int p = 0; p < projectCount; ++p) {
        QFile file(QDir(library()).filePath(QStringLiteral("Novel %1/project.json").arg(p + 1)));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read a manifest");
        benchmark::DoNotOptimize(QJsonDocument::fromJson(file.readAll()).isObject());
    }
    return timer.nsecsElapsed();
}

struct Baseline {
    double wall = 0;  // median nanoseconds
    double cpu = 0;   // median CPU nanoseconds
};

// The bare parse, timed on its own so the load's freeing and allocating
// does not slow it down: the medians of several runs.
const Baseline& baseline()
{
    static const Baseline median = [] {
        QList<double> wall;
        QList<double> cpu;
        for (int run = 0; run < 21; ++run) {
            const double cpuStart = CpuClock::processMs() * 1e6;
            wall.append(double(bareParseNanoseconds()));
            cpu.append(CpuClock::processMs() * 1e6 - cpuStart);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        return Baseline{wall[wall.size() / 2], cpu[cpu.size() / 2]};
    }();
    return median;
}

void bareParse(benchmark::State& state)
{
    library();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParseNanoseconds());
}

void loadLibrary(benchmark::State& state)
{
    const QString root = library();
    const Baseline& bare = baseline();
    double total = 0;
    double cpuTotal = 0;
    for (auto _ : state) {
        const double cpuStart = CpuClock::processMs() * 1e6;
        QElapsedTimer timer;
        timer.start();
        WorkspacePtr workspace = ProjectStore::loadWorkspace(root);
        const qint64 elapsed = timer.nsecsElapsed();
        cpuTotal += CpuClock::processMs() * 1e6 - cpuStart;
        total += double(elapsed);
        state.SetIterationTime(double(elapsed) / 1e9);
        if (workspace->projects().size() != projectCount || workspace->projects()[0]->allSheets().size() != 500)
            state.SkipWithError("wrong library");
        workspace.reset();  // letting the library go is not part of loading it
    }
    const double iterations = double(state.iterations());
    state.counters["bare_parse_ms"] = bare.wall / 1e6;
    state.counters["ratio"] = total / iterations / bare.wall;
    // All threads' work over the bare parse's: what the ratio would be on
    // one core with nothing else running.
    state.counters["cpu_ratio"] = cpuTotal / iterations / bare.cpu;
}

BENCHMARK(bareParse)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(loadLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
