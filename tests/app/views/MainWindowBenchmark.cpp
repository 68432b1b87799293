// How fast the main window is over a large library, beside a library a tenth
// its size in the same run, each window opened in turn, twice: 1,000 sheets
// (2 projects of 500) beside 10,000 (20 projects of 500), and one project of
// 1,000 sheets beside one of 10,000. For each it prints the library's load
// plus the first frame painted with the launch selection applied (after a
// first window has started the web engine), and then, with All Sheets chosen:
// - the first sheet opened after the board: a click on a row of the list
//   while the board shows (on screen for 300 ms), until its text is in the
//   editor (the page reported its counts); the board is shown again by the
//   editor's cards button before each further time;
// - a switch: a click on another row of the list with a sheet open, likewise;
// - a search key typed into the sidebar's field half a second apart, until
//   its hits are shown, and each key of erasing it again with Backspace, with
//   a sheet open and with the board on screen: the longest stall of the main
//   loop behind a 1 ms timer, and the main thread's processor time from the
//   key to its hits (which a loaded machine does not stretch);
// - a word typed into the open sheet until the page has reported it and the
//   pane has saved it to its file: the longest stall likewise, beside a bare
//   write of the same bytes as every file is written (synced), the floor of
//   a save on this disk.
// Every click and key goes through a private X server (Xvfb) as a real
// mouse and keyboard send them (XTest).
// Median and worst of each, and the ratio of the medians 10,000 to 1,000.
// Targets: load plus first frame <= 1 s; a switch <= 150 ms; a search key and
// a save under 16 ms of stall at the median; each at 10,000 sheets no more
// than 1.5 times the same at 1,000; the first sheet after the board no more
// than 1.5 times another switch.
// It runs to its figures on a machine at rest and beside a load that keeps
// every core busy (`stress-ng --cpu 16`): the stalls stretch there, the
// processor times do not.
#include "AtomicFile.h"
#include "BackgroundSearch.h"
#include "BinderItemModels.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "CpuClock.h"
#include "DetailModePicker.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "IndexCardsView.h"
#include "MainLoopGapMeter.h"
#include "MainWindow.h"
#include "PrivateHome.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SidebarColumn.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WorkspaceModels.h"
#include "XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 2;
constexpr int switches = 12;
constexpr int afterBoards = 4;
constexpr int saves = 10;
constexpr int wordsPerParagraph = 40;
constexpr int paragraphs = 6;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString prose(int project, int sheet)
{
    static const QStringList words{
        QStringLiteral("the"),   QStringLiteral("rain"),   QStringLiteral("had"),    QStringLiteral("not"),
        QStringLiteral("yet"),   QStringLiteral("stopped"), QStringLiteral("when"),  QStringLiteral("someone"),
        QStringLiteral("knocked"), QStringLiteral("at"),   QStringLiteral("door"),   QStringLiteral("and"),
        QStringLiteral("nobody"), QStringLiteral("answered"), QStringLiteral("it"), QStringLiteral("for"),
        QStringLiteral("a"),     QStringLiteral("long"),   QStringLiteral("while"),  QStringLiteral("after")};
    QString text;
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
        text += QStringLiteral("<p>");
        for (int word = 0; word < wordsPerParagraph; ++word) {
            text += words[(project * 7 + sheet * 3 + paragraph * 5 + word) % words.size()];
            text += word + 1 < wordsPerParagraph ? QStringLiteral(" ") : QStringLiteral(".");
        }
        text += QStringLiteral("</p>");
    }
    return text;
}

void writeProject(const QString& folder, int number, int sheets)
{
    QDir().mkpath(folder + "/sheets");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<BinderItem> items;
    for (int s = 0; s < sheets; ++s) {
        const QString title = number == 1 && s == 0 ? QStringLiteral("Welcome")
                                                     : QStringLiteral("Scene %1.%2").arg(number).arg(s + 1);
        const SheetPtr sheet =
            SheetRef::create({.id = QUuid::createUuid(), .title = title, .fileName = title + ".html",
                              .wordCount = wordsPerParagraph * paragraphs, .creationDate = now, .lastModifiedDate = now});
        writeFile(folder + "/sheets/" + sheet->fileName(), embedMetaBlock(prose(number, s), *sheet).toUtf8());
        items.append(BinderItem(sheet));
    }
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder,
                                                   .title = QStringLiteral("Novel %1").arg(number),
                                                   .creationDate = now, .lastModifiedDate = now, .items = items});
    writeFile(folder + "/project.json", ProjectManifest(*project).encode());
}

QString writeLibrary(const QString& root, int projects, int sheetsPerProject)
{
    for (int p = 0; p < projects; ++p)
        writeProject(QDir(root).filePath(QStringLiteral("Novel %1").arg(p + 1)), p + 1, sheetsPerProject);
    return root;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// What one library's windows measured, over all rounds.
struct Figures {
    std::vector<double> firstFrame;
    std::vector<double> afterBoard;
    std::vector<double> switches;
    std::vector<double> searchKeys;
    std::vector<double> searchKeyCpu;
    std::vector<double> boardKeys;
    std::vector<double> boardKeyCpu;
    std::vector<double> saves;
    std::vector<double> bareWrites;
};

bool showsText(MainWindow& window, const QUuid& id)
{
    EditorView* editor = window.detail().editorView();
    return editor && editor->pane().sheet()->id() == id && editor->pane().stats().words > 0;
}

bool boardShown(MainWindow& window)
{
    return qobject_cast<IndexCardsView*>(window.detail().currentView()) != nullptr;
}

// The rows of the list wholly on screen, top to bottom, as a writer sees
// them. All Sheets comes scrolled to the row of the sheet open before it (the
// list's current row), wherever that sorts, so a row is chosen among those on
// screen, never by its number alone.
std::vector<int> rowsOnScreen(QTreeView* list)
{
    std::vector<int> rows;
    const QRect screen = list->viewport()->rect();
    for (QModelIndex row = list->indexAt(QPoint(1, 1)); row.isValid(); row = list->indexBelow(row)) {
        if (!screen.contains(list->visualRect(row)))
            break;
        rows.push_back(row.row());
    }
    return rows;
}

// The `n`th row wholly on screen after the first, counting from 0.
int rowOnScreen(MainWindow& window, int n)
{
    const std::vector<int> rows = rowsOnScreen(window.listColumn()->flatView());
    if (int(rows.size()) < n + 2)
        qFatal("the list shows %zu whole rows, not %d", rows.size(), n + 2);
    return rows[size_t(n) + 1];
}

// Clicks the row of the list, which is on screen, until its text is shown;
// how long that took.
double openRow(MainWindow& window, int rowNumber)
{
    QTreeView* list = window.listColumn()->flatView();
    const QModelIndex row = list->model()->index(rowNumber, 0);
    const QUuid id = row.data(BinderRoles::itemID).toUuid();
    const QRect rect = list->visualRect(row);
    if (!list->viewport()->rect().contains(rect))
        qFatal("row %d (%s) is not on screen: the writer could not click it", rowNumber, qPrintable(row.data().toString()));
    QElapsedTimer clock;
    clock.start();
    XTestInput::click(list->viewport(), rect.center());
    if (!EventLoopWait::until([&] { return showsText(window, id); }, 60000)) {
        EditorView* editor = window.detail().editorView();
        qFatal("row %d (%s) was clicked but its sheet was not shown (selected: %lld, editor on: %s with %d words, "
               "board: %s)",
               rowNumber, qPrintable(row.data().toString()), qint64(window.content().selectedSheetIDs().size()),
               editor ? qPrintable(editor->pane().sheet()->title()) : "none", editor ? int(editor->pane().stats().words) : -1,
               boardShown(window) ? "yes" : "no");
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// The editor's cards button, clicked, until the board is on screen.
void showBoard(MainWindow& window)
{
    EditorView* editor = window.detail().editorView();
    auto* picker = editor ? editor->findChild<DetailModePicker*>() : nullptr;
    if (!picker)
        qFatal("no detail mode picker over the editor");
    XTestInput::click(picker->cardsButton());
    if (!EventLoopWait::until([&] { return boardShown(window); }, 60000))
        qFatal("the board was not shown");
}

// The writer looks at the board on screen a moment before choosing a sheet.
void lookAtBoard(MainWindow& window)
{
    if (!EventLoopWait::until([&] { return boardShown(window) && window.detail().currentView()->isVisible(); },
                              60000))
        qFatal("the board did not come on screen");
    QTest::qWait(300);
}

// All Sheets was just chosen, so the board comes on screen once the editor's
// last words are in: a sheet opened from the list, then the board again and
// another sheet, a few times.
void timeFirstSheetsAfterBoard(MainWindow& window, Figures& figures)
{
    if (!EventLoopWait::until([&] { return boardShown(window); }, 60000))
        qFatal("choosing All Sheets did not show the board");
    for (int i = 0; i < afterBoards; ++i) {
        if (i > 0)
            showBoard(window);
        lookAtBoard(window);
        // The second to the fifth row on screen, never opened in this window
        // yet: the launch sheet's row, which the list scrolled to, is at the
        // top or the bottom of the screen.
        figures.afterBoard.push_back(openRow(window, rowOnScreen(window, i)));
    }
}

// Clicks rows of the list one after another, each until its text is shown.
void timeSwitches(MainWindow& window, Figures& figures)
{
    QTreeView* list = window.listColumn()->flatView();
    for (int i = 0; i < switches; ++i) {
        // Six rows on screen in turn, never the one open.
        const int row = rowOnScreen(window, i % 6);
        if (showsText(window, list->model()->index(row, 0).data(BinderRoles::itemID).toUuid()))
            continue;
        figures.switches.push_back(openRow(window, row));
    }
}

void timeSearchKeys(MainWindow& window, std::vector<double>& stalls, std::vector<double>& cpu)
{
    QLineEdit* field = nullptr;
    for (QLineEdit* edit : window.sidebarColumn()->findChildren<QLineEdit*>())
        if (edit->placeholderText() == QStringLiteral("Search sheets"))
            field = edit;
    if (field)
        field->parentWidget()->show();
    auto* search = window.findChild<BackgroundSearch*>();
    if (!field || !search)
        qFatal("no search field");
    const QString query = QStringLiteral("Scene 1.12");
    MainLoopGapMeter meter;
    // Through the X server as a keyboard sends it, so that handling the key
    // is timed as the loop runs it.
    const auto press = [&](int key, const QString& text, const QString& expected) {
        meter.start();
        const double cpuBefore = CpuClock::threadMs();
        double cpuAtHits = -1;
        if (text.isEmpty())
            XTestInput::press(key);
        else
            XTestInput::type(text);
        stalls.push_back(meter.longestGapUntil(500, [&] {
            const bool done = field->text() == expected && !search->isSearching();
            if (done && cpuAtHits < 0)
                cpuAtHits = CpuClock::threadMs();
            return done;
        }));
        cpu.push_back(cpuAtHits - cpuBefore);
    };
    XTestInput::click(field);
    if (!EventLoopWait::until("the search field to hold the keyboard", [&] { return field->hasFocus(); }, 10000))
        qFatal("a click on the search field left the keyboard elsewhere");
    for (qsizetype typed = 1; typed <= query.size(); ++typed)
        press(query[typed - 1].toUpper().unicode(), query.mid(typed - 1, 1), query.left(typed));
    // And erased again, back to the list.
    for (qsizetype typed = query.size(); typed > 0; --typed)
        press(Qt::Key_Backspace, {}, query.left(typed - 1));
    if (!field->text().isEmpty())
        qFatal("the search was not erased");
}

void timeSaves(MainWindow& window, Figures& figures)
{
    EditorView* editor = window.detail().editorView();
    if (!editor)
        qFatal("no editor");
    EditorPane& pane = editor->pane();
    // Beside the library, on the same disk.
    const QString bareFile = QDir(pane.project()->folderURL()).absoluteFilePath(QStringLiteral("../../bare save.html"));
    // The writer clicks into the text and types; each word goes the whole
    // road: the page's report, the pane's save of the file.
    QWidget* page = editor->webView()->focusProxy() ? editor->webView()->focusProxy() : editor->webView();
    XTestInput::click(page, QPoint(page->width() / 2, 60));
    if (!EventLoopWait::until("the editor to hold the keyboard",
                              [&] { return QApplication::focusWidget() == page; }, 10000))
        qFatal("a click into the editor left the keyboard elsewhere");
    MainLoopGapMeter meter;
    for (int save = 0; save < saves; ++save) {
        const QString word = QStringLiteral(" saved%1").arg(save);
        meter.start();
        XTestInput::type(word);
        // Until the word is in the file and the save has ended; the page
        // reports it on its own pace.
        // The file is looked for by the sheet's name as it is now: a sheet
        // named after its first line takes the name of its new text.
        figures.saves.push_back(meter.longestGapUntil(60000, [&] {
            if (pane.isSaving())
                return false;
            QFile file(sheetFileURL(*pane.sheet(), *pane.project()));
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(word.trimmed().toUtf8());
        }));
        // The floor of a save on this disk: the same bytes written as every
        // file is, synced, beside the sheet's.
        QFile written(sheetFileURL(*pane.sheet(), *pane.project()));
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        QElapsedTimer clock;
        clock.start();
        if (!AtomicFile::write(bareFile, bytes))
            qFatal("the bare write failed");
        figures.bareWrites.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    QFile::remove(bareFile);
}

// Opens a window over the library until its editor is ready and, unless
// this is the run's first window (which starts the web engine), measures it.
void runWindow(const QString& root, Figures* figures)
{
    QElapsedTimer clock;
    clock.start();
    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root);
    EditorController controller;
    EditorSettings settings;
    MainWindow window(*workspace, controller, settings, {});
    window.resize(1400, 900);
    window.show();
    EventLoopWait::until(
        [&] {
            if (!window.content().editorSheet())
                return false;
            window.repaint();
            return true;
        },
        30000);
    const double firstFrame = double(clock.elapsed());
    if (!EventLoopWait::until(
            [&] { return controller.activeBridge() && controller.activeBridge()->isEditorReady(); }, 60000))
        qFatal("the editor page did not become ready (it is found from the build tree the program runs in)");
    if (!figures)
        return;
    figures->firstFrame.push_back(firstFrame);

    window.content().setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    // The list follows on a later turn: until then it shows the launch row's.
    qsizetype sheets = 0;
    for (const ProjectPtr& project : workspace->projects())
        sheets += project->allSheets().size();
    if (!EventLoopWait::until(
            [&] {
                return window.listColumn()->title() == QStringLiteral("All Sheets")
                    && window.listColumn()->flatView()->model()->rowCount() == sheets;
            },
            60000))
        qFatal("the list did not show All Sheets");
    timeFirstSheetsAfterBoard(window, *figures);
    timeSwitches(window, *figures);
    timeSearchKeys(window, figures->searchKeys, figures->searchKeyCpu);
    timeSaves(window, *figures);
    showBoard(window);
    timeSearchKeys(window, figures->boardKeys, figures->boardKeyCpu);
    if (!boardShown(window))
        qFatal("the board left the screen while searching");
    std::fprintf(stderr, "window over %s measured\n", qPrintable(root));
}

void printRow(const char* what, const Figures& small, const Figures& large, std::vector<double> Figures::*field,
              const char* target)
{
    const double smallMedian = median(small.*field);
    const double largeMedian = median(large.*field);
    std::printf("%-34s %7.1f / %6.1f   %7.1f / %6.1f   %5.2fx   %s\n", what, smallMedian, worst(small.*field),
                largeMedian, worst(large.*field), smallMedian > 0 ? largeMedian / smallMedian : 0.0, target);
}

void printTable(const char* title, const Figures& small, const Figures& large)
{
    std::printf("\n%s\n", title);
    std::printf("median / worst, ms                 1,000 sheets      10,000 sheets     10k/1k   target\n");
    printRow("load plus first frame", small, large, &Figures::firstFrame, "1000 ms");
    printRow("first sheet opened after the board", small, large, &Figures::afterBoard, "1.5x a switch");
    printRow("switch, click to the text shown", small, large, &Figures::switches, "150 ms, 1.5x");
    printRow("search key, sheet open: stall", small, large, &Figures::searchKeys, "16 ms, 1.5x");
    printRow("  main-thread CPU", small, large, &Figures::searchKeyCpu, "1.5x");
    printRow("search key, board on screen: stall", small, large, &Figures::boardKeys, "16 ms, 1.5x");
    printRow("  main-thread CPU", small, large, &Figures::boardKeyCpu, "1.5x");
    printRow("save, main-thread stall", small, large, &Figures::saves, "16 ms, 1.5x");
    printRow("  beside: a bare synced file write", small, large, &Figures::bareWrites, "");
    for (const auto& [name, figures] : {std::pair{"1,000", &small}, std::pair{"10,000", &large}}) {
        const double switchMedian = median(figures->switches);
        std::printf("first sheet after the board / a switch, %s sheets: %.2fx (target 1.5x)\n", name,
                    switchMedian > 0 ? median(figures->afterBoard) / switchMedian : 0.0);
    }
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    usePrivateHome(home.path());
    if (const QString problem = VirtualDisplay::start(); !problem.isEmpty())
        qFatal("no X server for the window: %s", qPrintable(problem));
    EditorWebRuntime::prepareProcess();
    QApplication application(argc, argv);
    if (const QString problem = XTestInput::problem(); !problem.isEmpty())
        qFatal("no real input on the X server: %s", qPrintable(problem));
    UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    const QString small = writeLibrary(home.filePath("small"), 2, 500);
    const QString large = writeLibrary(home.filePath("large"), 20, 500);
    const QString oneSmall = writeLibrary(home.filePath("one small"), 1, 1000);
    const QString oneLarge = writeLibrary(home.filePath("one large"), 1, 10000);

    runWindow(small, nullptr);
    Figures smallFigures;
    Figures largeFigures;
    Figures oneSmallFigures;
    Figures oneLargeFigures;
    for (int round = 0; round < rounds; ++round) {
        runWindow(small, &smallFigures);
        runWindow(large, &largeFigures);
        runWindow(oneSmall, &oneSmallFigures);
        runWindow(oneLarge, &oneLargeFigures);
    }

    printTable("projects of 500 sheets: 2 beside 20", smallFigures, largeFigures);
    printTable("one project: 1,000 sheets beside 10,000", oneSmallFigures, oneLargeFigures);
    std::printf("\n(All Sheets chosen; %d rounds of each window; a round: %d first sheets after the board, %d\n"
                " switches, a search of 10 keys typed and erased key by key with a sheet open and again with\n"
                " the board on screen, %d saves)\n",
                rounds, afterBoards, switches, saves);
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
