// How fast the binder list column shows "All Sheets" over 10,000 sheets
// (10 projects of 1,000), beside a bare QListView over a QStringListModel of
// 10,000 strings in the same run. Prints the time to show each (construct,
// show and first paint) and to scroll one page and repaint, and the ratios,
// as wall time and as the main thread's CPU time; the two are timed in turn,
// several rounds, and the fastest round of each counts, so that other work on
// the machine weighs as little as it can. Target: at most 3x the bare list
// for each.
// Then what the list costs the main thread while the writer works: each save
// of a sheet in a project of 10,000 sheets with that project's list on
// screen (the editor pane's save, until its list row is painted again), and
// each key of a search typed over the 10,000 sheets with "All Sheets" shown
// (until its hits are painted). Target: at most 16 ms each.
#include "BackgroundSearch.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "CpuClock.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "EventLoopWait.h"
#include "Navigation.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SearchResultsList.h"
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

constexpr int saves = 20;

// Saves a sheet near the top of a project of 10,000 sheets again and again,
// its word count changing each time, with the project's list on screen.
void timeSaves(const QString& root)
{
    const QString folder = QDir(root).filePath(QStringLiteral("Long Novel"));
    writeProject(folder, 99, projectCount * sheetsPerProject);
    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root);
    const ProjectPtr project = workspace->projects().value(0);
    if (!project || project->allSheets().size() != projectCount * sheetsPerProject)
        qFatal("the long project did not load");
    ContentListColumn column(*workspace, {});
    column.setSidebarSelection(SidebarSelection::project(project->id()));
    column.resize(columnSize);
    column.show();
    QCoreApplication::processEvents();
    column.grab();

    EditorController controller;
    EditorSettings settings;
    EditorPane pane(project->allSheets().at(2), project, controller, settings);
    std::vector<double> cpu;
    std::vector<double> wall;
    QString html = QStringLiteral("<p>The opening, where the rain has not yet stopped.</p>");
    for (int save = 0; save < saves; ++save) {
        html += QStringLiteral("<p>Another line.</p>");
        const CpuClock::Span span = CpuClock::measure([&] {
            pane.handleContentChanged(html, QStringLiteral("{}"));
            EventLoopWait::until([&] { return !pane.isSaving(); }, 60000);
            QCoreApplication::processEvents();
            column.grab();
        });
        cpu.push_back(span.cpu);
        wall.push_back(span.wall);
    }
    pane.finishSaves();
    std::printf("save in a project of %d sheets, its list on screen (%d saves): main thread median %.1f ms, "
                "worst %.1f ms (wall median %.1f ms)\n",
                projectCount * sheetsPerProject, saves, median(cpu), worst(cpu), median(wall));
}

// Types a search into the column showing "All Sheets", key by key, each
// shown once its hits are painted.
void timeSearch(Workspace& workspace)
{
    ContentListColumn column(workspace, {});
    column.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    column.resize(columnSize);
    column.show();
    QCoreApplication::processEvents();
    column.grab();
    auto* search = column.findChild<BackgroundSearch*>();
    const QString query = QStringLiteral("Scene 7.12");
    std::vector<double> cpu;
    std::vector<double> wall;
    QString hits;
    for (qsizetype typed = 1; typed <= query.size(); ++typed) {
        const CpuClock::Span span = CpuClock::measure([&] {
            column.setSearchText(query.left(typed));
            EventLoopWait::until([&] { return !search->isSearching(); }, 60000);
            QCoreApplication::processEvents();
            column.grab();
        });
        cpu.push_back(span.cpu);
        wall.push_back(span.wall);
        hits += QStringLiteral(" %1").arg(column.searchList()->hits().size());
    }
    std::printf("search typed over %d sheets (%lld keys; hits per key:%s): main thread median %.1f ms, "
                "worst %.1f ms (wall median %.1f ms)\n",
                projectCount * sheetsPerProject, static_cast<long long>(query.size()), qPrintable(hits), median(cpu),
                worst(cpu), median(wall));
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

    timeSearch(*workspace);
    timeSaves(home.filePath("long"));
    UserDefaults::setStandard(nullptr);
    return 0;
}
