// How fast the binder list column shows "All Sheets" over 10,000 sheets
// (10 projects of 1,000), beside a bare QListView over a QStringListModel of
// 10,000 strings in the same run. Prints the time to show each (construct,
// show and first paint) and to scroll one page and repaint, and the ratios,
// as wall time and as the main thread's CPU time; the two are timed in turn,
// several rounds, and the fastest round of each counts, so that other work on
// the machine weighs as little as it can. Target: at most 3x the bare list
// for each.
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "CpuClock.h"
#include "Navigation.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetMeta.h"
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

void writeProject(const QString& folder, int number)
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

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir home;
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
    return 0;
}
