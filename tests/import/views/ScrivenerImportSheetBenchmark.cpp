// Opens the Scrivener import dialog offscreen on a project of 500 documents
// and imports it, while a 1 ms timer on the main thread measures the longest
// stall; counts how often the library's project list changes.

#include "ScrivenerFixture.h"
#include "ScrivenerImportSheet.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, because that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    UserDefaults defaults(temporary.filePath(QStringLiteral("defaults.json")));
    // Settings go to a file in the temporary folder, so the run neither reads nor changes the
    // user's own.
    UserDefaults::setStandard(&defaults);
    const QString project = ScrivenerFixture::writeLargeProject(temporary.path(), 25, 20);
    const WorkspacePtr workspace = Workspace::create(temporary.filePath(QStringLiteral("Library")));
    int projectChanges = 0;
    // Connected after the library is created, so only later changes are counted.
    QObject::connect(workspace.get(), &Workspace::projectsChanged, [&] { ++projectChanges; });

    qint64 longestReading = 0;
    qint64 longestImporting = 0;
    bool importing = false;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The timer fires on the main thread, so whatever blocks that thread delays the tick: work
        // of 40 ms shows as a gap of about 40 ms. The gap is credited to the phase that is current
        // when the late tick arrives.
        qint64& longest = importing ? longestImporting : longestReading;
        longest = std::max(longest, sinceTick.restart());
    });

    QElapsedTimer total;
    total.start();
    ScrivenerImportSheet sheet(project, *workspace, {});
    sheet.show();
    // Started just before the timer, so the first tick has a valid start to measure from. Building
    // and showing the sheet come earlier and are not part of the stall.
    sinceTick.start();
    tick.start();
    bool done = false;
    QObject::connect(&sheet.model(), &ScrivenerImportModel::changed, [&] {
        // changed can come again while the phase is ready, and the flag makes sure that the import
        // starts once.
        if (sheet.model().phase() == ScrivenerImportModel::Phase::ready && !importing) {
            std::printf("reading and planning: %lld ms\n", qlonglong(total.restart()));
            importing = true;
            // Put off to the next turn of the event loop, so the import doesn't start inside the
            // model's own signal.
            QTimer::singleShot(0, &sheet.model(), &ScrivenerImportModel::importProject);
        }
    });
    QObject::connect(&sheet, &ScrivenerImportSheet::imported, [&] { done = true; });
    // total was restarted when the import began, so reading and importing have 60 seconds each.
    while (!done && total.elapsed() < 60000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("importing: %lld ms (%s)\n", qlonglong(total.elapsed()), done ? "ok" : "FAILED");
    std::printf("longest main-thread stall: reading %lld ms, importing %lld ms (target <= 50)\n",
                qlonglong(longestReading), qlonglong(longestImporting));
    std::printf("project list changes: %d (target 1)\n", projectChanges);
    // Cleared while defaults still exists, since it is a local object and the standard pointer
    // would outlive it.
    UserDefaults::setStandard(nullptr);
    return done ? 0 : 1;
}
