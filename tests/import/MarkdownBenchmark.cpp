// Converts a Markdown file of 200,000 words, and times cmark on the same
// file in the same run, the two taking turns, with wall and CPU time for
// each; then pandoc on the same file when it is installed, and one
// pathological line.
#include "ImportText.h"
#include "MarkdownReader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int targetWords = 200000;

// Prose in every construct the reader knows, repeated until the word count
// is reached.
QString longMarkdown()
{
    const QString paragraph = QStringLiteral(
        "The **harbour** lay quiet under a *pale* sky, and the boats knocked gently against the pier. "
        "She read the `letter` twice, then folded it along its ~~old~~ creases and put it away. "
        "Nobody had told her about the ==storm== that was coming, or about [the map](https://example.org/map_of_the_coast) "
        "that her brother had hidden under the floorboards of the __boat__ house.\n"
        "A second line of the same paragraph carries on with the story, a little slower now.\n\n");
    const QString list = QStringLiteral("- rope and canvas\n- two lanterns\n  - one of them broken\n- bread for three days\n\n");
    const QString quote = QStringLiteral("> We sail at dawn, the note said, and not a moment later.\n\n");
    const QString table = QStringLiteral("| Day | Miles | Weather |\n|---|--:|---|\n| Monday | 12 | fair |\n| Tuesday | 30 | rough |\n\n");

    QString markdown;
    int words = 0;
    for (int chapter = 1; words < targetWords; ++chapter) {
        QString section = QStringLiteral("## Chapter %1\n\n").arg(chapter);
        for (int i = 0; i < 8; ++i)
            section += paragraph;
        section += list + quote + table;
        words += int(section.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
        markdown += section;
    }
    return markdown;
}

qsizetype convertWithReader(const QString& path)
{
    const DocumentImporter::TextResult text = DocumentImporter::readText(path);
    return MarkdownReader::html(DocumentImporter::markdownLines(text.text)).size();
}

bool convertWithCmark(const QString& cmark, const QString& path)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(cmark, {path});
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// CPU time in milliseconds of this process, or of its finished children.
double cpuMilliseconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
};

void measure(Timing& timing, int who, const std::function<void()>& work)
{
    const double cpuBefore = cpuMilliseconds(who);
    const auto start = std::chrono::steady_clock::now();
    work();
    timing.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    timing.cpu.push_back(cpuMilliseconds(who) - cpuBefore);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ours and cmark in turns, so that both see the same load on the machine.
void compareWithCmark(const QString& path)
{
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark"));
    if (cmark.isEmpty()) {
        std::printf("cmark is not installed: no comparison in this run\n");
        return;
    }
    constexpr int rounds = 15;
    Timing ours;
    Timing theirs;
    for (int round = 0; round < rounds; ++round) {
        measure(ours, RUSAGE_SELF, [&] { benchmark::DoNotOptimize(convertWithReader(path)); });
        measure(theirs, RUSAGE_CHILDREN, [&] {
            if (!convertWithCmark(cmark, path))
                std::printf("cmark failed\n");
        });
    }
    std::printf("Markdown to HTML, 200,000 words, medians of %d rounds taken in turns:\n", rounds);
    std::printf("  reader: %7.1f ms wall, %7.1f ms CPU\n", median(ours.wall), median(ours.cpu));
    std::printf("  cmark:  %7.1f ms wall, %7.1f ms CPU (a process of its own, start-up included)\n", median(theirs.wall),
        median(theirs.cpu));
    std::printf("  ratio:  %7.2fx wall, %7.2fx CPU\n", median(ours.wall) / median(theirs.wall), median(ours.cpu) / median(theirs.cpu));
}

void benchmarkReader(benchmark::State& state, const QString& path)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(convertWithReader(path));
}

// One long line full of markers that never close.
void convertUnclosedMarkers(benchmark::State& state)
{
    const QStringList lines{QStringLiteral(" *a __b ~~c").repeated(20000)};
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownReader::html(lines).size());
}

// One long line of runs inside words, each of which may open and close,
// of every length modulo 3: few of them pair, and each closer looks back
// for an opener.
void convertRunsInsideWords(benchmark::State& state)
{
    const QStringList lines{QStringLiteral("a*b**c***d****e_f__g ").repeated(10000)};
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownReader::html(lines).size());
}

// One long line of backtick runs of growing length, none closed: each run
// is looked for a partner of its own length.
void convertUnclosedBackticks(benchmark::State& state)
{
    QString line;
    for (int length = 1; line.size() < 200000; ++length)
        line += QStringLiteral("`").repeated(length) + QStringLiteral(" a ");
    const QStringList lines{line};
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownReader::html(lines).size());
}

void convertWithPandoc(benchmark::State& state, const QString& pandoc, const QString& path)
{
    for (auto _ : state) {
        QProcess process;
        process.start(pandoc, {QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"), QStringLiteral("html"),
                                  QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("pandoc failed");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.md"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(longMarkdown().toUtf8()) < 0)
            return 1;
    }

    compareWithCmark(path);

    benchmark::RegisterBenchmark("MarkdownReader/200000 words", benchmarkReader, path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("MarkdownReader/220,000-character line of unclosed markers", convertUnclosedMarkers)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MarkdownReader/200,000-character line of backtick runs", convertUnclosedBackticks)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MarkdownReader/210,000-character line of runs inside words", convertRunsInsideWords)
        ->Unit(benchmark::kMillisecond);
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        std::printf("pandoc is not installed: no comparison in this run\n");
    } else {
        benchmark::RegisterBenchmark("pandoc -f markdown -t html/200000 words", convertWithPandoc, pandoc, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
