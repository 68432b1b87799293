// How fast the main window is over a large library, beside a library a tenth
// its size in the same run: 1,000 sheets (2 projects of 500) and 10,000
// sheets (20 projects of 500) of prose, each window opened in turn, twice.
// For each it prints the library's load plus the first frame painted with
// the launch selection applied (after a first window has started the web
// engine), and then, with All Sheets on screen:
// - a switch: a click on another row of the list until its text is in the
//   editor (the page reported its counts);
// - a search key typed into the sidebar's field half a second apart, until
//   its hits are shown, and each key of erasing it again with Backspace: the
//   longest stall of the main loop behind a 1 ms timer;
// - a save of the open sheet until its row and the sidebar have followed:
//   the longest stall likewise, beside a bare write of the same bytes as
//   every file is written (synced), the floor of a save on this disk.
// Median and worst of each, and the ratio of the medians 10,000 to 1,000.
// Targets: load plus first frame <= 1 s; a switch <= 150 ms; a search key and
// a save under 16 ms of stall at the median; each at 10,000 sheets no more
// than 1.5 times the same at 1,000.
#include "AtomicFile.h"
#include "BackgroundSearch.h"
#include "BinderItemModels.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "MainLoopGapMeter.h"
#include "MainWindow.h"
#include "PrivateHome.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetMeta.h"
#include "SidebarColumn.h"
#include "TiptapBridge.h"
#include "UserDefaults.h"
#include "WorkspaceModels.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int sheetsPerProject = 500;
constexpr int rounds = 2;
constexpr int switches = 12;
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

void writeProject(const QString& folder, int number)
{
    QDir().mkpath(folder + "/sheets");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<BinderItem> items;
    for (int s = 0; s < sheetsPerProject; ++s) {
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

QString writeLibrary(const QString& root, int projects)
{
    for (int p = 0; p < projects; ++p)
        writeProject(QDir(root).filePath(QStringLiteral("Novel %1").arg(p + 1)), p + 1);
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
    std::vector<double> switches;
    std::vector<double> searchKeys;
    std::vector<double> saves;
    std::vector<double> bareWrites;
};

bool showsText(MainWindow& window, const QUuid& id)
{
    EditorView* editor = window.detail().editorView();
    return editor && editor->pane().sheet()->id() == id && editor->pane().stats().words > 0;
}

// Clicks rows of the list one after another, each until its text is shown.
void timeSwitches(MainWindow& window, Figures& figures)
{
    QTreeView* list = window.listColumn()->flatView();
    for (int i = 0; i < switches; ++i) {
        // Rows 1 to 6, all on screen, never the one open.
        const QModelIndex row = list->model()->index(1 + i % 6, 0);
        const QUuid id = row.data(BinderRoles::itemID).toUuid();
        if (showsText(window, id))
            continue;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        if (!EventLoopWait::until([&] { return showsText(window, id); }, 60000))
            qFatal("the clicked sheet was not shown");
        figures.switches.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
}

void timeSearchKeys(MainWindow& window, Figures& figures)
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
    // Posted, so that handling the key is timed as the loop runs it.
    const auto press = [&](int key, const QString& text) {
        meter.start();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        figures.searchKeys.push_back(meter.longestGapUntil(500, [&] { return !search->isSearching(); }));
    };
    field->setFocus();
    for (const QChar c : query)
        press(c.toUpper().unicode(), QString(c));
    // And erased again, back to the list.
    for (qsizetype typed = query.size(); typed > 0; --typed)
        press(Qt::Key_Backspace, {});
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
    MainLoopGapMeter meter;
    QString html = prose(1, 1);
    for (int save = 0; save < saves; ++save) {
        html += QStringLiteral("<p>Another line.</p>");
        meter.start();
        // As the page's paced content report arrives.
        QTimer::singleShot(0, &pane, [&pane, html] { pane.handleContentChanged(html, QStringLiteral("{}")); });
        figures.saves.push_back(meter.longestGapUntil(500, [&] { return !pane.isSaving(); }));
        // The floor of a save on this disk: the same bytes written as every
        // file is, synced, beside the sheet's.
        QElapsedTimer clock;
        clock.start();
        if (!AtomicFile::write(bareFile, html.toUtf8()))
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
    EventLoopWait::until([&] { return controller.activeBridge() && controller.activeBridge()->isEditorReady(); },
                         60000);
    if (!figures)
        return;
    figures->firstFrame.push_back(firstFrame);

    window.content().setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    EventLoopWait::until([&] { return window.listColumn()->flatView()->model()->rowCount() > 6; }, 60000);
    timeSwitches(window, *figures);
    timeSearchKeys(window, *figures);
    timeSaves(window, *figures);
}

void printRow(const char* what, const Figures& small, const Figures& large, std::vector<double> Figures::*field,
              const char* target)
{
    const double smallMedian = median(small.*field);
    const double largeMedian = median(large.*field);
    std::printf("%-34s %7.1f / %6.1f   %7.1f / %6.1f   %5.2fx   %s\n", what, smallMedian, worst(small.*field),
                largeMedian, worst(large.*field), smallMedian > 0 ? largeMedian / smallMedian : 0.0, target);
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    usePrivateHome(home.path());
    EditorWebRuntime::prepareProcess();
    QApplication application(argc, argv);
    UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
    const QString small = writeLibrary(home.filePath("small"), 2);
    const QString large = writeLibrary(home.filePath("large"), 20);

    runWindow(small, nullptr);
    Figures smallFigures;
    Figures largeFigures;
    for (int round = 0; round < rounds; ++round) {
        runWindow(small, &smallFigures);
        runWindow(large, &largeFigures);
    }

    std::printf("median / worst, ms                 1,000 sheets      10,000 sheets     10k/1k   target\n");
    printRow("load plus first frame", smallFigures, largeFigures, &Figures::firstFrame, "1000 ms");
    printRow("switch, click to the text shown", smallFigures, largeFigures, &Figures::switches, "150 ms, 1.5x");
    printRow("search key, main-thread stall", smallFigures, largeFigures, &Figures::searchKeys, "16 ms, 1.5x");
    printRow("save, main-thread stall", smallFigures, largeFigures, &Figures::saves, "16 ms, 1.5x");
    printRow("  beside: a bare synced file write", smallFigures, largeFigures, &Figures::bareWrites, "");
    std::printf("(All Sheets on screen; %d rounds of each window; a round: %d switches, a search of 10 keys typed\n"
                " and erased key by key, %d saves)\n",
                rounds, switches, saves);
    return 0;
}
