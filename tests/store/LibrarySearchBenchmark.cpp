// How long one search of a library of 500 sheets and 200,000 words takes
// (every sheet file and notes file read afresh, as on each keystroke), beside
// `grep -ri` over the same files in the same run.
#include "BackgroundSearch.h"
#include "LibrarySearch.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int projectCount = 5;
constexpr int sheetsPerProject = 100;
constexpr int wordsPerSheet = 400;
constexpr int wordsPerParagraph = 40;

// A word found in a handful of sheets, and one found in nearly all of them.
const QString rareWord = QStringLiteral("quixotic");
const QString commonWord = QStringLiteral("the");

QStringList vocabulary(QRandomGenerator& random)
{
    QStringList words{commonWord, QStringLiteral("and"), QStringLiteral("caf\u00E9"), QStringLiteral("\u201Cnever\u201D")};
    while (words.size() < 3000) {
        QString word;
        const int length = 2 + random.bounded(9);
        for (int i = 0; i < length; ++i)
            word += QChar(u'a' + random.bounded(26));
        words.append(word);
    }
    return words;
}

QString sheetHTML(QRandomGenerator& random, const QStringList& words, bool planted)
{
    QString html;
    for (int paragraph = 0; paragraph < wordsPerSheet / wordsPerParagraph; ++paragraph) {
        html += QStringLiteral("<p>");
        for (int i = 0; i < wordsPerParagraph; ++i) {
            const QString word = (planted && paragraph == 5 && i == 20) ? rareWord : words[random.bounded(words.size())];
            html += (i % 13 == 7) ? QStringLiteral("<strong>") + word + QStringLiteral("</strong>") : word;
            html += i + 1 < wordsPerParagraph ? QStringLiteral(" ") : QString();
        }
        html += QStringLiteral("</p>");
    }
    return html;
}

// The library on disk and in the model, made once for the whole run.
struct Library {
    QTemporaryDir folder;
    WorkspacePtr workspace;

    Library()
    {
        QRandomGenerator random(20240611);
        const QStringList words = vocabulary(random);
        workspace = Workspace::create(folder.path());
        for (int p = 0; p < projectCount; ++p) {
            const ProjectPtr project = ProjectDoc::create(
                {.id = QUuid::createUuid(), .folderURL = folder.filePath(QStringLiteral("Project %1").arg(p + 1)),
                 .title = QStringLiteral("Project %1").arg(p + 1)});
            for (int s = 0; s < sheetsPerProject; ++s) {
                const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                                         .title = QStringLiteral("Chapter %1").arg(s + 1),
                                                         .fileName = QStringLiteral("Chapter %1.html").arg(s + 1),
                                                         .synopsis = QStringLiteral("Where it all goes wrong.")});
                project->appendItem(BinderItem(sheet));
                if (!writeSheetFiles(*sheet, *project, sheetHTML(random, words, s % 25 == 0), QString()))
                    qFatal("cannot write the library");
                if (s % 10 == 0)
                    saveSheetNotes(QStringLiteral("Check the dates.\nAsk about the harbour."), *sheet, *project);
            }
            workspace->appendProject(project);
        }
    }
};

Library& library()
{
    static Library shared;
    return shared;
}

void searchLibrary(benchmark::State& state, const QString& query)
{
    const Workspace& workspace = *library().workspace;
    for (auto _ : state) {
        const QList<SearchHit> hits = searchWorkspace(query, workspace);
        if (hits.isEmpty())
            state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(hits);
    }
}

// From the keystroke to the hits arriving back on the main thread.
void searchInBackground(benchmark::State& state, const QString& query)
{
    const Workspace& workspace = *library().workspace;
    BackgroundSearch search;
    QEventLoop loop;
    QObject::connect(&search, &BackgroundSearch::finished, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        search.search(query, workspace);
        loop.exec();
    }
}

void grepLibrary(benchmark::State& state, const QString& query)
{
    const QByteArray pattern = query.toUtf8();
    const QByteArray root = QFile::encodeName(library().folder.path());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* const arguments[] = {const_cast<char*>("grep"), const_cast<char*>("-ri"), const_cast<char*>("--"),
                               const_cast<char*>(pattern.constData()), const_cast<char*>(root.constData()), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, "grep", &actions, nullptr, arguments, environ) != 0
            || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("grep failed");
    }
    posix_spawn_file_actions_destroy(&actions);
}

// CPU time is the whole process's, so that the search's worker threads count.
BENCHMARK_CAPTURE(searchLibrary, rare_word, rareWord)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchInBackground, rare_word, rareWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(grepLibrary, rare_word, rareWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchLibrary, common_word, commonWord)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchInBackground, common_word, commonWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(grepLibrary, common_word, commonWord)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
