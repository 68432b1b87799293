// How long one library search takes (every sheet file, and the notes files
// it needs, read afresh, as on each key), beside `grep -rilF` over the same
// library, at 10,000 and 100,000 sheets. Both are timed alike: as whole
// processes started the same way, pinned to the same cores, in turns (each
// round the other first). Ours is library_search_run, built beside this
// program: it reads the list of
// sheets the window would hand to the search (titles, tags, synopses, file
// paths), written here, and searches.
// The medians and their ratio are printed beside the target, with the search
// itself, timed inside this process, apart.
//
// The library is written in a temporary folder with the store's writer:
// sheets of prose paragraphs with their meta block, one in ten with notes;
// then again with every sheet file a whole page as other programs write
// them (a doctype, a head with a title and styles, the prose in the body),
// which the store's writer gives its meta block in the head.
//
// Options: --sheets N (one size instead of both), --rounds N, --cores 2,3
// (the cores both run on; by default the last one this program may use),
// --keep PREFIX (each library is written to PREFIX followed by its size, and
// "-pages" for the whole pages, and kept, for profiling library_search_run by
// hand).

#include "InTurns.h"

#include "FileBytes.h"
#include "LibrarySearch.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int sheetsPerProject = 1000;
constexpr double target = 1.5;

// A word planted in one sheet in a hundred, one in nearly every sheet, one
// planted in every sheet (at a paragraph of its own choosing), and one in
// none.
const QString rareWord = QStringLiteral("quixotic");
const QString commonWord = QStringLiteral("the");
const QString everyWord = QStringLiteral("lantern");
const QString absentWord = QStringLiteral("zymurgy");

const QStringList vocabulary = QStringLiteral(
    "the of and to a in that it was he she her his had with for as at on but not by be this from they "
    "which or were all one said there so we an would what when if no out up into them been could more "
    "then time now only over little very about like before back after first long house again door "
    "window light night morning road letter garden river winter summer silence voice hand face eyes "
    "remembered walked turned looked waited answered nothing something always never perhaps almost "
    "caf\u00E9 na\u00EFve fa\u00E7ade \u201Cwell\u201D \u201Cyes\u201D it\u2019s don\u2019t \u2014 "
    "harbour mother brother sister table kitchen stairs field station train carriage ticket coat")
                                    .split(u' ');

QString sentence(QRandomGenerator& random, const QString& plantedWord)
{
    const int length = 6 + random.bounded(18);
    const int planted = plantedWord.isEmpty() ? -1 : random.bounded(length);
    QString text;
    for (int i = 0; i < length; ++i) {
        // Common words far more often than the rest, as in prose.
        const int pick = random.bounded(100) < 45 ? random.bounded(24) : random.bounded(vocabulary.size());
        QString word = i == planted ? plantedWord : vocabulary[pick];
        if (i == 0)
            word[0] = word[0].toUpper();
        const int mark = random.bounded(60);
        if (mark == 0)
            word = QStringLiteral("<em>") + word + QStringLiteral("</em>");
        else if (mark == 1)
            word = QStringLiteral("<strong>") + word + QStringLiteral("</strong>");
        else if (mark == 2)
            word += QStringLiteral(" &amp;");
        text += (i > 0 ? QStringLiteral(" ") : QString()) + word;
    }
    return text + (random.bounded(8) == 0 ? QStringLiteral("?") : QStringLiteral("."));
}

// Paragraphs of prose, 100 to 900 words.
QString sheetHTML(QRandomGenerator& random, bool plantRare)
{
    const int words = 100 + random.bounded(800);
    const int paragraphs = words / 60 + 1;
    const int rareParagraph = plantRare ? random.bounded(paragraphs) : -1;
    const int everyParagraph = random.bounded(paragraphs);
    QString html;
    for (int written = 0, paragraph = 0; written < words; ++paragraph) {
        html += QStringLiteral("<p>");
        const int sentences = 2 + random.bounded(5);
        for (int s = 0; s < sentences; ++s) {
            const QString planted = s > 0 ? QString()
                                    : paragraph == rareParagraph ? rareWord
                                    : paragraph == everyParagraph ? everyWord
                                                                   : QString();
            const QString text = sentence(random, planted);
            written += int(text.count(u' ')) + 1;
            html += (s > 0 ? QStringLiteral(" ") : QString()) + text;
        }
        html += QStringLiteral("</p>");
    }
    // A sheet shorter than its chosen paragraph has the word at its end.
    if (!html.contains(everyWord))
        html += QStringLiteral("<p>") + everyWord + QStringLiteral("</p>");
    return html;
}

// How each sheet file of a library is written.
enum class SheetShape { fragment, wholePage };

// The prose as a whole page, as other programs write one: a doctype, a head
// with a title and styles, the paragraphs in the body.
QString wholePage(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                          "<style>\nbody { font-family: Georgia, serif; margin: 2em; }\np { text-indent: 1.5em; }\n"
                          "</style>\n</head>\n<body>\n%2\n</body>\n</html>\n")
        .arg(title, body);
}

void writeOrDie(const QString& path, const QString& text)
{
    if (const QString failure = FileBytes::write(path, text.toUtf8()); !failure.isEmpty())
        qFatal("cannot write the library: %s", qPrintable(failure));
}

// A library on disk and in the model.
struct Library {
    QTemporaryDir folder;
    WorkspacePtr workspace;
    QString sheetList;

    Library(int sheets, SheetShape shape, const QString& path = {})
        : folder(path.isEmpty() ? QDir::tempPath() + QStringLiteral("/library-XXXXXX") : path)
    {
        // A folder given is kept, for profiling the search started by hand.
        folder.setAutoRemove(path.isEmpty());
        QRandomGenerator random(20240611);
        workspace = Workspace::create(folder.path());
        for (int first = 0; first < sheets; first += sheetsPerProject) {
            const QString projectFolder =
                folder.filePath(QStringLiteral("Project %1").arg(first / sheetsPerProject + 1));
            const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(),
                                                           .folderURL = projectFolder,
                                                           .title = QFileInfo(projectFolder).fileName()});
            QDir().mkpath(ProjectPaths::sheetsFolder(projectFolder));
            QDir().mkpath(ProjectPaths::notesFolder(projectFolder));
            QSet<QUuid> noted;
            for (int s = 0; s < std::min(sheetsPerProject, sheets - first); ++s) {
                const SheetPtr sheet = SheetRef::create(
                    {.id = QUuid::createUuid(),
                     .title = QStringLiteral("Chapter %1").arg(s + 1),
                     .fileName = QStringLiteral("Chapter %1.html").arg(s + 1),
                     .tags = s % 7 == 0 ? QStringList{QStringLiteral("draft")} : QStringList(),
                     .synopsis = s % 3 == 0 ? QStringLiteral("Where it all goes wrong.") : QString()});
                project->appendItem(BinderItem(sheet));
                const QString body = sheetHTML(random, s % 100 == 50);
                writeOrDie(sheetFileURL(*sheet, *project),
                           embedMetaBlock(shape == SheetShape::wholePage ? wholePage(sheet->title(), body) : body,
                                          *sheet));
                if (s % 10 == 0) {
                    writeOrDie(sheetNotesURL(*sheet, *project),
                               QStringLiteral("Check the dates.\nAsk about the harbour."));
                    noted.insert(sheet->id());
                }
            }
            project->setNotedSheetIDs(noted);
            workspace->appendProject(project);
        }

        // What the window hands the search, for our process to read: a line
        // a sheet, its fields apart by tabs and its tags by unit separators.
        sheetList = folder.filePath(QStringLiteral("sheets.list"));
        QByteArray lines;
        for (const SearchableSheet& sheet : takeSearchSnapshot(*workspace).sheets) {
            const QStringList fields{sheet.title, sheet.tags.join(u'\x1F'), sheet.synopsis, sheet.sheetFile,
                                     sheet.notesFile};
            lines += fields.join(u'\t').toUtf8() + '\n';
        }
        writeOrDie(sheetList, QString::fromUtf8(lines));
    }
};

// Starts a program with its output thrown away and waits for it; its CPU
// time (user and system) in milliseconds.
double spawnAndWait(const QList<QByteArray>& arguments)
{
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    const bool ran = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0
                     && wait4(child, &status, 0, &usage) == child && WIFEXITED(status);
    posix_spawn_file_actions_destroy(&actions);
    // grep says 1 when it finds nothing.
    if (!ran || WEXITSTATUS(status) > 1)
        qFatal("%s failed", argv[0]);
    const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

QString outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pins this program, and so every process it starts, to the cores given (by
// default the last one it may use). Returns them as text.
QString pin(const QString& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cores.isEmpty()) {
        cpu_set_t allowed;
        sched_getaffinity(0, sizeof allowed, &allowed);
        int last = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                last = cpu;
        }
        CPU_SET(last, &set);
    } else {
        for (const QString& core : cores.split(u','))
            CPU_SET(core.toInt(), &set);
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        qFatal("cannot pin to cores %s", qPrintable(cores));
    QStringList pinned;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            pinned.append(QString::number(cpu));
    }
    return pinned.join(u',');
}

// Keeps the searches timed in process from being left out.
qsizetype hitsSeen = 0;

// Each program started with nothing to search.
InTurns::Times starts;

void compare(const Library& library, const QString& searchProgram, int rounds)
{
    const SearchSnapshot snapshot = takeSearchSnapshot(*library.workspace);
    const QByteArray program = QFile::encodeName(searchProgram);
    const QByteArray list = QFile::encodeName(library.sheetList);
    const QByteArray root = QFile::encodeName(library.folder.path());
    for (const QString& query : {rareWord, commonWord, everyWord, absentWord}) {
        const QByteArray pattern = query.toUtf8();
        std::vector<double> oursCpu;
        std::vector<double> grepCpu;
        const auto ours = [&] { oursCpu.push_back(spawnAndWait({program, list, pattern})); };
        const auto grep = [&] { grepCpu.push_back(spawnAndWait({"grep", "-rilF", "--", pattern, root})); };
        // A round first to fill the page cache, not counted.
        ours();
        grep();
        oursCpu.clear();
        grepCpu.clear();
        const InTurns::Times times = InTurns::run(rounds, ours, grep);
        std::vector<double> inProcess;
        for (int round = 0; round < rounds; ++round)
            inProcess.push_back(
                InTurns::wallMs([&] { hitsSeen += searchSheets(query, snapshot.sheets).found.size(); }));

        const QString found = outputOf(searchProgram, {library.sheetList, query}).trimmed();
        const qsizetype listed = outputOf(QStringLiteral("grep"), {QStringLiteral("-rilF"), QStringLiteral("--"), query,
                                                                   library.folder.path()})
                                     .count(u'\n');
        std::printf("  \"%s\": ours %s sheets found, grep %lld files listed\n", qPrintable(query), qPrintable(found),
                    static_cast<long long>(listed));
        std::printf("    our search's process: %8.1f ms (CPU %.1f ms; the search itself in process %.1f ms)\n",
                    times.oursMedian(), InTurns::median(oursCpu), InTurns::median(inProcess));
        std::printf("    grep -rilF:           %8.1f ms (CPU %.1f ms)\n", times.peerMedian(), InTurns::median(grepCpu));
        std::printf("    ratio: %.2f (target at most %.1f); without each program's start %.2f\n", times.ratio(), target,
                    (times.oursMedian() - starts.oursMedian()) / (times.peerMedian() - starts.peerMedian()));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QList<int> sizes{10000, 100000};
    int rounds = 7;
    QString cores;
    QString kept;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--sheets"))
            sizes = {arguments[i + 1].toInt()};
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--cores"))
            cores = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--keep"))
            kept = arguments[i + 1];
    }
    const QString pinned = pin(cores);
    // grep matches letters in the same way as ours: as UTF-8 text.
    qputenv("LC_ALL", "C.UTF-8");
    const QString searchProgram = application.applicationDirPath() + QStringLiteral("/library_search_run");

    // What starting each costs, with nothing to search: part of every figure
    // below, and most of the difference between them in a small library.
    {
        const QTemporaryDir empty;
        const QByteArray emptyList = QFile::encodeName(empty.filePath(QStringLiteral("sheets.list")));
        writeOrDie(empty.filePath(QStringLiteral("sheets.list")), QString());
        const QByteArray emptyFolder = QFile::encodeName(empty.filePath(QStringLiteral("folder")));
        QDir().mkpath(QFile::decodeName(emptyFolder));
        const QByteArray program = QFile::encodeName(searchProgram);
        const InTurns::Times times = InTurns::run(
            rounds * 3, [&] { spawnAndWait({program, emptyList, "harbour"}); },
            [&] { spawnAndWait({"grep", "-rilF", "--", "harbour", emptyFolder}); });
        std::printf("Started with nothing to search, pinned to core(s) %s: ours %.1f ms, grep %.1f ms\n",
                    qPrintable(pinned), times.oursMedian(), times.peerMedian());
        starts = times;
    }

    for (const int sheets : sizes) {
        for (const SheetShape shape : {SheetShape::fragment, SheetShape::wholePage}) {
            const QString shapeName = shape == SheetShape::fragment ? QStringLiteral("as the editor writes them")
                                                                    : QStringLiteral("each a whole page");
            const QString keptPath = kept.isEmpty() ? QString()
                                                    : kept + QString::number(sheets)
                                                          + (shape == SheetShape::fragment ? QString() : u"-pages"_qs);
            const Library library(sheets, shape, keptPath);
            std::printf("%d sheets %s, pinned to core(s) %s, medians of %d runs in turns (load %s)\n", sheets,
                        qPrintable(shapeName), qPrintable(pinned), rounds, InTurns::loadAverage().constData());
            if (!kept.isEmpty())
                std::printf("  kept in %s\n", qPrintable(library.folder.path()));
            compare(library, searchProgram, rounds);
        }
    }
    return 0;
}
