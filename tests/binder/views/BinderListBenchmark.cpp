// How fast the binder list column shows "All Sheets" over 10,000 sheets
// (10 projects of 1,000), beside a bare QListView over a QStringListModel of
// 10,000 strings in the same run. Prints the time to show each (construct,
// show and first paint) and to scroll one page and repaint, and the ratios,
// as wall time and as the main thread's CPU time; the two are timed in turn,
// several rounds, and the fastest round of each counts, so that other work on
// the machine weighs as little as it can. Target: at most 3x the bare list
// for each.
// Then what the list costs the main thread while the writer works, over
// 1,000 sheets (one project) beside the 10,000 in the same run, All Sheets
// on screen: the longest stall of the main loop behind a 1 ms timer for each
// key of a search typed and erased key by key (as the window hands the
// column its text, until the hits are painted), each click on another row
// (until it is selected and painted) and each save of a sheet through the
// editor pane (until its row has followed). Median and worst, and the ratio
// of the medians. Targets: under 16 ms at the median, and 10,000 sheets no
// more than 1.5 times 1,000. The whole window's figures, the editor's page
// included, are main_window_benchmark's.
#include "BackgroundSearch.h"
#include "BinderItemModels.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "CpuClock.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "EventLoopWait.h"
#include "MainLoopGapMeter.h"
#include "Navigation.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetMeta.h"
#include "UserDefaults.h"
#include "WorkspaceModels.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int projectCount = 10;
constexpr int sheetsPerProject = 1000;
constexpr int pagesScrolled = 20;
constexpr int rounds = 5;
const QSize columnSize(320, 800);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void writeProject(const QString& folder, int number, int sheetsPerProject = ::sheetsPerProject)
{
    QDir().mkpath(folder + "/sheets");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<BinderItem> items;
    for (int s = 0; s < sheetsPerProject; ++s) {
        const QString title = QStringLiteral("Scene %1.%2").arg(number).arg(s + 1);
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = title, .fileName = title + ".html",
                                                 .wordCount = 60, .creationDate = now, .lastModifiedDate = now});
        const QString html = "<p>The opening of " + title + ", where the rain has not yet stopped.</p>"
                             "<p>A second paragraph, in which someone knocks at the door.</p>"
                             "<p>And a third, where nobody answers it.</p>";
        writeFile(folder + "/sheets/" + sheet->fileName(), embedMetaBlock(html, *sheet).toUtf8());
        items.append(BinderItem(sheet));
    }
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder,
                                                   .title = QStringLiteral("Novel %1").arg(number),
                                                   .creationDate = now, .lastModifiedDate = now, .items = items});
    writeFile(folder + "/project.json", ProjectManifest(*project).encode());
}

// Wall and main-thread CPU time since start, in milliseconds.
class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = CpuClock::threadMs();
    }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return CpuClock::threadMs() - m_cpu; }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

struct Timing {
    double showMs = 0;
    double showCpuMs = 0;
    double pageMs = 0;
    double pageCpuMs = 0;

    void keepFastest(const Timing& other)
    {
        showMs = std::min(showMs, other.showMs);
        showCpuMs = std::min(showCpuMs, other.showCpuMs);
        pageMs = std::min(pageMs, other.pageMs);
        pageCpuMs = std::min(pageCpuMs, other.pageCpuMs);
    }
};

// Scrolls the view down one page at a time and repaints the widget after
// each (the viewport alone, as a scroll does); records the mean time of a page.
void scrollPages(QAbstractItemView& view, QWidget& painted, Timing& timing)
{
    QScrollBar* bar = view.verticalScrollBar();
    const Stopwatch clock;
    for (int page = 0; page < pagesScrolled; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        painted.grab();
    }
    timing.pageMs = clock.wallMs() / pagesScrolled;
    timing.pageCpuMs = clock.cpuMs() / pagesScrolled;
}

Timing timeColumn(Workspace& workspace)
{
    const Stopwatch clock;
    ContentListColumn column(workspace, {});
    column.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    column.resize(columnSize);
    column.show();
    QCoreApplication::processEvents();
    column.grab();
    Timing timing;
    timing.showMs = clock.wallMs();
    timing.showCpuMs = clock.cpuMs();
    if (column.flatView()->model()->rowCount() != projectCount * sheetsPerProject)
        qFatal("the column shows %d rows", column.flatView()->model()->rowCount());
    scrollPages(*column.flatView(), *column.flatView()->viewport(), timing);
    return timing;
}

Timing timeBareList()
{
    QStringList strings;
    strings.reserve(projectCount * sheetsPerProject);
    for (int row = 0; row < projectCount * sheetsPerProject; ++row)
        strings.append(QStringLiteral("Scene %1").arg(row + 1));
    const Stopwatch clock;
    QStringListModel model(strings);
    QListView view;
    view.setModel(&model);
    view.resize(columnSize);
    view.show();
    QCoreApplication::processEvents();
    view.grab();
    Timing timing;
    timing.showMs = clock.wallMs();
    timing.showCpuMs = clock.cpuMs();
    scrollPages(view, *view.viewport(), timing);
    return timing;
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

// The longest stalls of the main loop while the list column works.
struct Stalls {
    std::vector<double> keys;
    std::vector<double> clicks;
    std::vector<double> saves;
};

constexpr int clicks = 12;
constexpr int saves = 10;

// All Sheets on screen: a search typed and erased, clicks on rows and saves.
void timeWork(Workspace& workspace, Stalls& stalls)
{
    ContentListColumn column(workspace, {});
    column.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    column.resize(columnSize);
    column.show();
    QCoreApplication::processEvents();
    column.grab();
    auto* search = column.findChild<BackgroundSearch*>();
    MainLoopGapMeter meter;

    const QString query = QStringLiteral("Scene 1.12");
    QList<QString> texts;
    for (qsizetype typed = 1; typed <= query.size(); ++typed)
        texts.append(query.left(typed));
    for (qsizetype typed = query.size() - 1; typed >= 0; --typed)
        texts.append(query.left(typed));
    for (const QString& text : texts) {
        meter.start();
        // Handed over as the loop runs, as a key in the sidebar's field does.
        QTimer::singleShot(0, &column, [&column, text] { column.setSearchText(text); });
        stalls.keys.push_back(meter.longestGapUntil(300, [&] { return !search->isSearching(); }));
    }

    BinderTreeView* list = column.flatView();
    for (int i = 0; i < clicks; ++i) {
        const QModelIndex row = list->model()->index(1 + i % 6, 0);
        const QUuid id = row.data(BinderRoles::itemID).toUuid();
        meter.start();
        QTimer::singleShot(0, list, [list, row] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        });
        stalls.clicks.push_back(
            meter.longestGapUntil(300, [&] { return column.selectedSheetIDs() == QSet<QUuid>{id}; }));
    }

    const ProjectPtr project = workspace.projects().value(0);
    EditorController controller;
    EditorSettings settings;
    EditorPane pane(project->allSheets().at(2), project, controller, settings);
    QString html = QStringLiteral("<p>The opening, where the rain has not yet stopped.</p>");
    for (int save = 0; save < saves; ++save) {
        html += QStringLiteral("<p>Another line.</p>");
        meter.start();
        QTimer::singleShot(0, &pane, [&pane, html] { pane.handleContentChanged(html, QStringLiteral("{}")); });
        stalls.saves.push_back(meter.longestGapUntil(300, [&] { return !pane.isSaving(); }));
    }
    pane.finishSaves();
}

void printStalls(const char* what, const Stalls& small, const Stalls& large, std::vector<double> Stalls::*field)
{
    const double smallMedian = median(small.*field);
    const double largeMedian = median(large.*field);
    std::printf("%-30s %7.1f / %6.1f   %7.1f / %6.1f   %5.2fx\n", what, smallMedian, worst(small.*field),
                largeMedian, worst(large.*field), smallMedian > 0 ? largeMedian / smallMedian : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir home;
    UserDefaults defaults(home.filePath("defaults.json"));
    UserDefaults::setStandard(&defaults);
    defaults.setValue(QStringLiteral("auto_name_sheets"), false);
    const QString root = home.filePath("library");
    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < projectCount; ++p)
        writeProject(QDir(root).filePath(QStringLiteral("Novel %1").arg(p + 1)), p + 1);
    const qint64 written = clock.restart();
    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root);
    const qint64 loaded = clock.elapsed();

    Timing bare = timeBareList();
    Timing binder = timeColumn(*workspace);
    for (int round = 1; round < rounds; ++round) {
        bare.keepFastest(timeBareList());
        binder.keepFastest(timeColumn(*workspace));
    }

    std::printf("library of %d sheets: written in %lld ms, loaded in %lld ms\n", projectCount * sheetsPerProject,
                static_cast<long long>(written), static_cast<long long>(loaded));
    std::printf("fastest of %d rounds   binder column   bare QListView   ratio (target <= 3)\n", rounds);
    std::printf("show, wall:           %10.1f ms   %11.1f ms   %6.2fx\n", binder.showMs, bare.showMs,
                binder.showMs / bare.showMs);
    std::printf("show, CPU:            %10.1f ms   %11.1f ms   %6.2fx\n", binder.showCpuMs, bare.showCpuMs,
                binder.showCpuMs / bare.showCpuMs);
    std::printf("scroll a page, wall:  %10.2f ms   %11.2f ms   %6.2fx\n", binder.pageMs, bare.pageMs,
                binder.pageMs / bare.pageMs);
    std::printf("scroll a page, CPU:   %10.2f ms   %11.2f ms   %6.2fx\n", binder.pageCpuMs, bare.pageCpuMs,
                binder.pageCpuMs / bare.pageCpuMs);
    std::fflush(stdout);

    const QString smallRoot = home.filePath("small");
    writeProject(QDir(smallRoot).filePath(QStringLiteral("Novel 1")), 1);
    const WorkspacePtr smallWorkspace = ProjectStore::loadWorkspace(smallRoot);
    Stalls small;
    Stalls large;
    for (int round = 0; round < 2; ++round) {
        timeWork(*smallWorkspace, small);
        timeWork(*workspace, large);
    }
    std::printf("main-thread stall, All Sheets   %d sheets      %d sheets     10k/1k (target 16 ms, 1.5x)\n",
                sheetsPerProject, projectCount * sheetsPerProject);
    printStalls("search key, typed and erased", small, large, &Stalls::keys);
    printStalls("click on another row", small, large, &Stalls::clicks);
    printStalls("save through the editor pane", small, large, &Stalls::saves);
    UserDefaults::setStandard(nullptr);
    return 0;
}
