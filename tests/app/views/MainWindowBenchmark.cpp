// How fast the main window is on screen over a large library: 20 projects of
// 500 sheets. Prints the library's load, the time until the first frame is
// painted with the launch selection applied, and until the editor page of
// the launch sheet reports "ready"; then switching from sheet to sheet in the
// binder list until the new sheet's text is in the editor (the page reported
// its counts). Targets: load plus first frame ≤ 1 s, a switch ≤ 150 ms.
// Then, with All Sheets on screen, what the main thread stalls for: each key
// of a search typed into the sidebar's field half a second apart, until its
// hits are shown, and each save of the open sheet until its row and the
// sidebar have followed (the longest gap of the main loop behind a 1 ms
// timer). Target: under 16 ms at the median.
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EditorController.h"
#include "EditorSettings.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "MainLoopGapMeter.h"
#include "BackgroundSearch.h"
#include "EditorPane.h"
#include "SidebarColumn.h"
#include "MainWindow.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetMeta.h"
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

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int projectCount = 20;
constexpr int sheetsPerProject = 500;
constexpr int switches = 20;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void writeProject(const QString& folder, int number)
{
    QDir().mkpath(folder + "/sheets");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<BinderItem> items;
    for (int s = 0; s < sheetsPerProject; ++s) {
        const QString title = number == 1 && s == 0 ? QStringLiteral("Welcome") : QStringLiteral("Scene %1").arg(s + 1);
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = title, .fileName = title + ".html",
                                                 .wordCount = 1200, .creationDate = now, .lastModifiedDate = now});
        writeFile(folder + "/sheets/" + sheet->fileName(),
                  embedMetaBlock("<p>Text of " + title + ".</p>", *sheet).toUtf8());
        items.append(BinderItem(sheet));
    }
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder,
                                                   .title = QStringLiteral("Novel %1").arg(number),
                                                   .creationDate = now, .lastModifiedDate = now, .items = items});
    writeFile(folder + "/project.json", ProjectManifest(*project).encode());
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

// Runs the loop for `ms` and until `done` holds, and returns the longest stall.
template <typename Done>
double longestStall(MainLoopGapMeter& meter, int ms, Done done)
{
    QElapsedTimer clock;
    clock.start();
    EventLoopWait::until([&] { return clock.elapsed() >= ms && done(); }, 60000);
    meter.stop();
    return meter.longestGapMs();
}

void timeSearchKeys(MainWindow& window)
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
    const QString query = QStringLiteral("Scene 7.12");
    MainLoopGapMeter meter;
    std::vector<double> stalls;
    for (const QChar c : query) {
        meter.start();
        // Posted, so that handling the key is timed as the loop runs it.
        const int key = c.toUpper().unicode();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
        stalls.push_back(longestStall(meter, 500, [&] { return !search->isSearching(); }));
    }
    std::printf("search key, All Sheets shown:  median %.1f ms, worst %.1f ms of main-thread stall over %lld keys "
                "(target 16)\n",
                median(stalls), worst(stalls), static_cast<long long>(query.size()));
    field->clear();
    EventLoopWait::until([&] { return !search->isSearching(); }, 60000);
}

void timeSaves(MainWindow& window)
{
    EditorView* editor = window.detail().editorView();
    if (!editor)
        qFatal("no editor");
    EditorPane& pane = editor->pane();
    constexpr int saves = 10;
    MainLoopGapMeter meter;
    std::vector<double> stalls;
    QString html = QStringLiteral("<p>The opening, where the rain has not yet stopped.</p>");
    for (int save = 0; save < saves; ++save) {
        html += QStringLiteral("<p>Another line.</p>");
        meter.start();
        QTimer::singleShot(0, &pane, [&pane, html] { pane.handleContentChanged(html, QStringLiteral("{}")); });
        stalls.push_back(longestStall(meter, 500, [&] { return !pane.isSaving(); }));
    }
    std::printf("save, All Sheets shown:        median %.1f ms, worst %.1f ms of main-thread stall over %d saves "
                "(target 16)\n",
                median(stalls), worst(stalls), saves);
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    EditorWebRuntime::prepareProcess();
    QApplication application(argc, argv);
    UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
    const QString root = home.filePath("library");
    for (int p = 0; p < projectCount; ++p)
        writeProject(QDir(root).filePath(QStringLiteral("Novel %1").arg(p + 1)), p + 1);

    QElapsedTimer clock;
    clock.start();
    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root);
    const qint64 loaded = clock.elapsed();

    EditorController controller;
    EditorSettings settings;
    MainWindow window(*workspace, controller, settings, {});
    window.show();
    bool painted = false;
    EventLoopWait::until(
        [&] {
            if (!window.content().editorSheet())
                return false;
            window.repaint();
            painted = true;
            return true;
        },
        30000);
    const qint64 firstFrame = clock.elapsed();
    EventLoopWait::until([&] { return controller.activeBridge() && controller.activeBridge()->isEditorReady(); },
                         60000);
    const qint64 ready = clock.elapsed();

    std::printf("library load:                 %6lld ms\n", static_cast<long long>(loaded));
    std::printf("first frame with the selection: %4lld ms (%s)\n", static_cast<long long>(firstFrame),
                painted ? "launch sheet selected" : "no launch selection");
    std::printf("editor ready:                 %6lld ms\n", static_cast<long long>(ready));
    std::printf("load plus first frame:        %6lld ms (target 1000)\n", static_cast<long long>(firstFrame));

    // From sheet to sheet of the launch sheet's project, each shown once.
    const ProjectPtr project = window.content().editorSheet()->project;
    std::vector<double> times;
    for (int i = 1; i <= switches; ++i) {
        const QUuid next = project->allSheets().at(i)->id();
        QElapsedTimer switchClock;
        switchClock.start();
        window.content().setSelectedSheetIDs({next});
        const bool shown = EventLoopWait::until(
            [&] {
                EditorView* editor = window.detail().editorView();
                return editor && editor->pane().sheet()->id() == next && editor->pane().stats().words > 0;
            },
            60000);
        times.push_back(double(switchClock.nsecsElapsed()) / 1e6);
        if (!shown)
            std::printf("sheet %d was not shown\n", i);
    }
    std::sort(times.begin(), times.end());
    std::printf("switch to another sheet:      median %.0f ms, worst %.0f ms over %d (target 150)\n",
                times[times.size() / 2], times.back(), switches);

    window.content().setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    window.content().setSelectedSheetIDs({project->allSheets().at(1)->id()});
    EventLoopWait::until(
        [&] {
            EditorView* editor = window.detail().editorView();
            return editor && editor->pane().sheet()->id() == project->allSheets().at(1)->id()
                && editor->pane().stats().words > 0;
        },
        60000);
    timeSearchKeys(window);
    timeSaves(window);
    return 0;
}
