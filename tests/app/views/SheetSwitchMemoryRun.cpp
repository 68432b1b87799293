// A long run of sheet switches in the real window, with a word typed into
// each sheet and every tenth switch made from the index-card board: prints
// the main process's resident memory and how many shared-memory segments it
// has mapped, every 100 switches, then how much each grew over the last half
// of the run. Memory should level off: no more than a few MB and no new
// mappings over the last 1,000 of 2,000 switches.
// Usage: sheet_switch_memory_run [switches]   (QT_QPA_PLATFORM=offscreen)
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "IndexCardsView.h"
#include "MainWindow.h"
#include "PrivateHome.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetMeta.h"
#include "TestFiles.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "WorkspaceModels.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

// A default run visits each sheet 50 times. Because 10 divides 40, the switches made from the
// board land on the same four indexes again and again: 10, 20, 30 and 0.
constexpr int sheetCount = 40;
constexpr int defaultSwitches = 2000;
constexpr int reportEvery = 100;
constexpr int boardEvery = 10;

// Twenty paragraphs of thirty words give the 600 words that writeProject stores as the count and
// main prints in its heading. The index shifts the numbering, so no two of the 40 sheets read the
// same: sheet 0 starts at word0, sheet 39 at word39. The largest sum, 39 + 19 + 29 = 87, stays
// below 89.
QString prose(int index)
{
    QString text;
    for (int paragraph = 0; paragraph < 20; ++paragraph) {
        text += QStringLiteral("<p>");
        for (int word = 0; word < 30; ++word)
            text += QStringLiteral("word%1 ").arg((index + paragraph + word) % 89);
        text += QStringLiteral("</p>");
    }
    return text;
}

void writeProject(const QString& folder)
{
    // Creating the sheets folder creates the project folder above it too, which the manifest needs
    // at the end.
    QDir().mkpath(folder + "/sheets");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<BinderItem> items;
    for (int s = 0; s < sheetCount; ++s) {
        const QString title = QStringLiteral("Scene %1").arg(s + 1);
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = title, .fileName = title + ".html",
                                                 .wordCount = 600, .creationDate = now, .lastModifiedDate = now});
        TestFiles::write(folder + "/sheets/" + sheet->fileName(), embedMetaBlock(prose(s), *sheet).toUtf8());
        items.append(BinderItem(sheet));
    }
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder,
                                                   .title = QStringLiteral("Novel"), .creationDate = now,
                                                   .lastModifiedDate = now, .items = items});
    TestFiles::write(folder + "/project.json", ProjectManifest(*project).encode());
}

// Resident memory of this process, in MB.
double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The prefix is six characters long, and the number after it is in kB: "VmRSS:   204800
        // kB" gives 200.0. A failed open or a missing line gives 0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Mappings of shared-memory segments (files under /dev/shm, the web
// engine's among them) in this process.
int sharedMemoryMappings()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    // Each line of the file is one mapping, so a segment mapped twice counts twice.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/dev/shm/"))
            ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    // Declared first, so the folder is removed only after the window and everything else in main
    // is gone. The private home and the web runtime are both set up before the application object
    // exists.
    QTemporaryDir home;
    usePrivateHome(home.path());
    EditorWebRuntime::prepareProcess();
    QApplication application(argc, argv);
    // Text that is no number becomes 0 and is raised to 2, so the halfway point is at least switch
    // 1. An odd count leaves the larger part for the second half: 5 switches are measured from the
    // 2nd on, over 3.
    const int switches = argc > 1 ? std::max(2, std::atoi(argv[1])) : defaultSwitches;
    UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
    const QString root = home.filePath("library");
    writeProject(QDir(root).filePath(QStringLiteral("Novel")));
    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root);

    // The controller and the settings are declared before the window that is given them, so they
    // outlive it.
    EditorController controller;
    EditorSettings settings;
    MainWindow window(*workspace, controller, settings, {});
    window.resize(1200, 800);
    window.show();
    EventLoopWait::until([&] { return controller.activeBridge() && controller.activeBridge()->isEditorReady(); },
                         60000);
    const ProjectPtr project = workspace->projects().first();

    std::printf("%d switches over %d sheets of 600 words, a word typed into each, every %dth from the board\n",
                switches, sheetCount, boardEvery);
    std::printf("%8s %10s %16s\n", "switches", "RSS MB", "/dev/shm maps");
    double halfwayMB = 0;
    int halfwayMaps = 0;
    int missed = 0;
    for (int i = 1; i <= switches; ++i) {
        // Switch 1 goes to index 1, switch 40 to index 0. Neighbouring switches differ, so each
        // one really changes the sheet.
        const SheetPtr next = project->allSheets().at(i % sheetCount);
        // Once the cards are up, the selection below has to bring an editor back, not just change
        // the sheet in one already shown.
        if (i % boardEvery == 0) {
            window.content().setDetailMode(DetailMode::cards);
            if (!EventLoopWait::until([&] { return qobject_cast<IndexCardsView*>(window.detail().currentView()); },
                                      60000))
                ++missed;
        }
        window.content().setSelectedSheetIDs({next->id()});
        // The editor is fetched again on each poll, since the board may have taken its place. A
        // word count above 0 shows that the sheet's text has been counted, not just that its pane
        // is there.
        const bool shown = EventLoopWait::until(
            [&] {
                EditorView* editor = window.detail().editorView();
                return editor && editor->pane().sheet()->id() == next->id() && editor->pane().stats().words > 0;
            },
            60000);
        if (!shown) {
            ++missed;
            continue;
        }
        EditorView* editor = window.detail().editorView();
        // Read before the keys go out, so that a different count tells that the page has taken the
        // word. Over a default run 50 words are typed into each sheet.
        const int before = editor->pane().stats().words;
        QTest::keyClicks(editor->webView()->focusProxy(), QStringLiteral("more "));
        EventLoopWait::until([&] { return editor->pane().stats().words != before; }, 5000);
        if (i % reportEvery == 0)
            std::printf("%8d %10.1f %16d\n", i, residentMB(), sharedMemoryMappings());
        // The baseline is taken at half the run, so what is allocated while warming up stays out
        // of the growth printed at the end.
        if (i == switches / 2) {
            halfwayMB = residentMB();
            halfwayMaps = sharedMemoryMappings();
        }
        std::fflush(stdout);
    }
    std::printf("over the last %d switches: RSS %+.1f MB, /dev/shm mappings %+d (target: a few MB, none)\n",
                switches - switches / 2, residentMB() - halfwayMB, sharedMemoryMappings() - halfwayMaps);
    if (missed > 0)
        std::printf("%d switches did not show their sheet or the board\n", missed);
    // Only switches that did not show decide the exit code. The memory figures are printed for the
    // reader to judge.
    return missed == 0 ? 0 : 1;
}
