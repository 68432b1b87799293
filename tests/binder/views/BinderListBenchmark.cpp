// How fast the binder list column shows "All Sheets" over 10,000 sheets
// (10 projects of 1,000), beside a bare QListView over a QStringListModel of
// 10,000 strings in the same run. Prints the time to show each (construct,
// show and first paint) and to scroll one page and repaint, and the ratios.
// Target: at most 3x the bare list for each.
#include "BinderTreeView.h"
#include "ContentListColumn.h"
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

#include <cstdio>

namespace {

constexpr int projectCount = 10;
constexpr int sheetsPerProject = 1000;
constexpr int pagesScrolled = 20;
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

struct Timing {
    double showMs = 0;
    double pageMs = 0;
};

// Scrolls the view down one page at a time and repaints the widget after
// each (the viewport alone, as a scroll does); returns the mean time of a page.
double scrollPages(QAbstractItemView& view, QWidget& painted)
{
    QScrollBar* bar = view.verticalScrollBar();
    QElapsedTimer clock;
    clock.start();
    for (int page = 0; page < pagesScrolled; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        painted.grab();
    }
    return clock.nsecsElapsed() / 1e6 / pagesScrolled;
}

Timing timeColumn(Workspace& workspace)
{
    QElapsedTimer clock;
    clock.start();
    ContentListColumn column(workspace, {});
    column.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    column.resize(columnSize);
    column.show();
    QCoreApplication::processEvents();
    column.grab();
    Timing timing;
    timing.showMs = clock.nsecsElapsed() / 1e6;
    if (column.flatView()->model()->rowCount() != projectCount * sheetsPerProject)
        qFatal("the column shows %d rows", column.flatView()->model()->rowCount());
    timing.pageMs = scrollPages(*column.flatView(), *column.flatView()->viewport());
    return timing;
}

Timing timeBareList()
{
    QStringList strings;
    strings.reserve(projectCount * sheetsPerProject);
    for (int row = 0; row < projectCount * sheetsPerProject; ++row)
        strings.append(QStringLiteral("Scene %1").arg(row + 1));
    QElapsedTimer clock;
    clock.start();
    QStringListModel model(strings);
    QListView view;
    view.setModel(&model);
    view.resize(columnSize);
    view.show();
    QCoreApplication::processEvents();
    view.grab();
    Timing timing;
    timing.showMs = clock.nsecsElapsed() / 1e6;
    timing.pageMs = scrollPages(view, *view.viewport());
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

    const Timing bare = timeBareList();
    const Timing binder = timeColumn(*workspace);

    std::printf("library of %d sheets: written in %lld ms, loaded in %lld ms\n", projectCount * sheetsPerProject,
                static_cast<long long>(written), static_cast<long long>(loaded));
    std::printf("                      binder column   bare QListView   ratio (target <= 3)\n");
    std::printf("show (first paint):   %10.1f ms   %11.1f ms   %6.2fx\n", binder.showMs, bare.showMs,
                binder.showMs / bare.showMs);
    std::printf("scroll one page:      %10.2f ms   %11.2f ms   %6.2fx\n", binder.pageMs, bare.pageMs,
                binder.pageMs / bare.pageMs);
    return 0;
}
