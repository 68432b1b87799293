// Memory over a writer's long session of board round trips and e-book
// preview reloads, in the running program driven by input events: from the
// editor to the index-card board with the Cards button, back to the editor
// by a double click on the next sheet's card, and a word typed there; then
// the e-book preview of a book of 120,000 words, its Reload button clicked
// again and again. Prints, every so often and over the last half of each
// part, the main process's mappings of /dev/shm segments and its
// proportional set size (PSS), and the PSS of its web renderer processes,
// beside the target: no new mappings and a few MB at most over the last half.
// Usage: board_round_trip_memory_run [round trips] [reloads]
//        (QT_QPA_PLATFORM=offscreen, or on an X display)
#include "DetailColumn.h"
#include "DetailModePicker.h"
#include "EbookPreviewView.h"
#include "EditorPane.h"
#include "EditorView.h"
#include "IndexCardsView.h"
#include "CardGridView.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "ReaderWebView.h"
#include "SheetRef.h"
#include "TiptapWebView.h"
#include "WritersWalk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <malloc.h>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr int sheetCount = 6;
constexpr int defaultRoundTrips = 400;
constexpr int defaultReloads = 50;
constexpr double targetGrowthMB = 5;

QString prose(int index)
{
    QString text;
    for (int paragraph = 0; paragraph < 20; ++paragraph) {
        text += u"<p>"_s;
        for (int word = 0; word < 30; ++word)
            text += u"word%1 "_s.arg((index + paragraph + word) % 89);
        text += u"</p>"_s;
    }
    return text;
}

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mappings of shared-memory segments (files under /dev/shm, the web
// engine's among them) in the process.
int sharedMemoryMappings(qint64 pid)
{
    return int(procFile(pid, "maps").count("/dev/shm/"));
}

// A field of the process's proportional set size, in MB.
double rollupMB(qint64 pid, QByteArrayView field)
{
    for (const QByteArray& line : procFile(pid, "smaps_rollup").split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The process's proportional set size, in MB.
double pssMB(qint64 pid)
{
    return rollupMB(pid, "Pss:");
}

// The part of it the process holds itself, its heap and shared memory: the
// rest, the pages of the libraries it maps, grows and shrinks with what
// other processes on the machine map of the same libraries.
double heldMB(qint64 pid)
{
    return rollupMB(pid, "Pss_Anon:") + rollupMB(pid, "Pss_Shmem:");
}

qint64 parentOf(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    // The parent is the second field after the command's closing bracket.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

// The processes started by `pid`, and theirs.
QList<qint64> descendants(qint64 pid)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        children[parentOf(child)].append(child);
    }
    QList<qint64> found;
    QList<qint64> next{pid};
    while (!next.isEmpty()) {
        const qint64 parent = next.takeFirst();
        for (qint64 child : children.value(parent)) {
            found.append(child);
            next.append(child);
        }
    }
    return found;
}

struct Sample {
    int mappings = 0;
    double mainMB = 0;
    double mainHeldMB = 0;
    double renderersMB = 0;
    int renderers = 0;
};

Sample sample()
{
    const qint64 self = QCoreApplication::applicationPid();
    Sample now{sharedMemoryMappings(self), pssMB(self), heldMB(self), 0, 0};
    for (qint64 child : descendants(self)) {
        // The engine's renderers are forked by its zygote and keep its command line.
        if (!procFile(parentOf(child), "cmdline").contains("--type=zygote"))
            continue;
        now.renderersMB += pssMB(child);
        ++now.renderers;
    }
    return now;
}

void printHeader(const char* what)
{
    std::printf("%10s %14s %12s %14s %16s %10s\n", what, "/dev/shm maps", "main PSS MB", "of it held MB",
                "renderers PSS MB", "renderers");
}

void printSample(int count, const Sample& now)
{
    std::printf("%10d %14d %12.1f %14.1f %16.1f %10d\n", count, now.mappings, now.mainMB, now.mainHeldMB,
                now.renderersMB, now.renderers);
    std::fflush(stdout);
}

void printGrowth(const char* what, int count, const Sample& halfway, const Sample& end)
{
    std::printf("over the last %d %s: /dev/shm mappings %+d (target: none), main PSS %+.1f MB (held by it %+.1f "
                "MB), renderers' PSS %+.1f MB (target: each under %+.0f MB)\n",
                count, what, end.mappings - halfway.mappings, end.mainMB - halfway.mainMB,
                end.mainHeldMB - halfway.mainHeldMB, end.renderersMB - halfway.renderersMB, targetGrowthMB);
    std::fflush(stdout);
}

IndexCardsView* shownBoard(const Walk& walk)
{
    auto* board = qobject_cast<IndexCardsView*>(walk.window().detail().currentView());
    return board && board->isVisible() ? board : nullptr;
}

bool failed(const char* step)
{
    std::printf("a round trip stopped: %s\n", step);
    return false;
}

// To the board with the Cards button over the editor, and back by a double
// click on the card of `next`, with a word typed there; whether each step
// showed what it should.
bool roundTrip(Walk& walk, const SheetPtr& next)
{
    EditorView* editor = walk.window().detail().editorView();
    if (!editor)
        return failed("no editor");
    Walk::click(editor->findChild<DetailModePicker*>()->cardsButton());
    IndexCardsView* board = nullptr;
    if (!EventLoopWait::until([&] { return (board = shownBoard(walk)) != nullptr; }, 20000))
        return failed("no board");
    const int position = board->grid()->positionOf(next->id());
    if (position < 0)
        return failed("no card");
    const QPoint centre = board->grid()->cardRectInViewport(position).center().toPoint();
    QTest::mouseDClick(board->grid()->viewport(), Qt::LeftButton, {}, centre);
    if (!EventLoopWait::until(
            [&] {
                EditorView* shown = walk.window().detail().editorView();
                return shown && shown->isVisible() && shown->pane().sheet()->id() == next->id()
                    && shown->pane().stats().words > 0 && shown->webView()->hasFocus();
            },
            20000))
        return failed("the sheet did not open");
    editor = walk.window().detail().editorView();
    const int before = editor->pane().stats().words;
    Walk::type(u"more "_s);
    return EventLoopWait::until([&] { return editor->pane().stats().words != before; }, 10000)
        || failed("the typed word did not count");
}

}  // namespace

int main(int argc, char** argv)
{
    WritersWalk::prepareProcess();
    QApplication application(argc, argv);
    const int roundTrips = argc > 1 ? std::max(2, std::atoi(argv[1])) : defaultRoundTrips;
    const int reloads = argc > 2 ? std::max(2, std::atoi(argv[2])) : defaultReloads;
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(u"Novel"_s);
        for (int s = 0; s < sheetCount; ++s)
            library.addSheet(novel, u"Scene %1"_s.arg(s + 1), prose(s));
        // The e-book previewed: 100 chapters of 1,200 words.
        const ProjectPtr book = library.addProject(u"Book"_s);
        for (int s = 0; s < 100; ++s)
            library.addSheet(book, u"Chapter %1"_s.arg(s + 1), prose(s) + prose(s + 1));
    }
    Walk walk;
    walk.window().resize(1200, 800);
    walk.clickSidebarRow(u"Novel"_s);
    walk.clickListRow(u"Scene 1"_s);
    if (!walk.readyEditor()) {
        std::printf("the first sheet did not open\n");
        return 1;
    }
    ProjectPtr project;
    for (const ProjectPtr& each : walk.window().content().workspace().projects()) {
        if (each->title() == u"Novel"_s)
            project = each;
    }

    std::printf("%d board round trips over %d sheets of 600 words (Cards button, a double click on a card, a word "
                "typed), then %d reloads of the e-book preview of 120,000 words\n",
                roundTrips, sheetCount, reloads);
    printHeader("trips");
    int missed = 0;
    Sample halfway;
    for (int trip = 1; trip <= roundTrips; ++trip) {
        if (!roundTrip(walk, project->allSheets().at(trip % sheetCount)))
            ++missed;
        if (trip == roundTrips / 2)
            halfway = sample();
        if (trip % 50 == 0 || trip == roundTrips)
            printSample(trip, sample());
    }
    printGrowth("round trips", roundTrips - roundTrips / 2, halfway, sample());

    walk.clickSidebarRow(u"Book"_s);
    walk.chooseMenuItem(u"File"_s, u"Preview as eBook"_s);
    EbookPreviewView* preview = WritersWalk::shown<EbookPreviewView>(20000);
    if (!preview || !EventLoopWait::until([&] { return preview->reader() != nullptr; }, 60000)) {
        std::printf("the e-book preview did not show its reader\n");
        return 1;
    }
    QWidget* reloadButton = preview->findChild<QToolBar*>()->widgetForAction(preview->reloadAction());
    int loads = 0;
    QObject::connect(preview->reader(), &QWebEngineView::loadFinished, [&loads](bool) { ++loads; });
    printHeader("reloads");
    for (int reload = 1; reload <= reloads; ++reload) {
        const int before = loads;
        Walk::click(reloadButton);
        if (!EventLoopWait::until([&] { return loads > before && !preview->model().isBuilding(); }, 60000))
            ++missed;
        if (reload == reloads / 2)
            halfway = sample();
        if (reload % 10 == 0 || reload == reloads)
            printSample(reload, sample());
    }
    printGrowth("reloads", reloads - reloads / 2, halfway, sample());
    // What of the main process's growth is freed heap the allocator kept.
    malloc_trim(0);
    const Sample trimmed = sample();
    std::printf("main PSS with the free heap given back: %.1f MB (held by it %.1f MB)\n", trimmed.mainMB,
                trimmed.mainHeldMB);
    if (missed > 0)
        std::printf("%d steps did not show what they should\n", missed);
    return missed == 0 ? 0 : 1;
}
