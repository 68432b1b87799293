// The program's start: with the first run complete the library opens in
// Documents/Tarnwicket before the first window, which is the main window with
// the guide's Welcome sheet in the editor.
#include "BackupSettingsView.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "DocumentConversion.h"
#include "EbookPreviewView.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EndedProcess.h"
#include "EventLoopWait.h"
#include "ExportSheet.h"
#include "CardGridView.h"
#include "GroupRef.h"
#include "ContentListColumn.h"
#include "IndexCardsView.h"
#include "DocumentInspector.h"
#include "MainWindow.h"
#include "MultipleSheetsSelectedView.h"
#include "OnboardingFlow.h"
#include "OnboardingState.h"
#include "OnboardingView.h"
#include "PrivateHome.h"
#include "ProjectActivity.h"
#include "ProjectGoalPopover.h"
#include "SidebarColumn.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "SettingsView.h"
#include "SingleInstance.h"
#include "WorkspaceCommands.h"
#include "TarnwicketApp.h"
#include "SnapshotPreview.h"
#include "TiptapWebView.h"
#include "VersionHistoryView.h"
#include "TranscribeAudioSheet.h"
#include "UserDefaults.h"
#include "WindowContext.h"
#include "WindowRegistry.h"
#include "Workspace.h"
#include "WritingStatisticsView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Runs the window's commands asked for so far to their end: they wait for
// the editor's page in turn, and this comes after them.
bool commandsDone(ContentView& content)
{
    bool done = false;
    // The command named here serves only as a place in the queue. Its outcome is ignored, so a
    // flush that ended badly counts as done too.
    content.afterEditorFlush(FlushedCommand::sheetDetails, [&done](EditorFlushQueue::Outcome) { done = true; });
    return EventLoopWait::until([&] { return done; }, 20000);
}

// Made at the first call, which comes from initMain, and removed when the process ends. The tests
// share this one folder, so the library and the files that one test leaves are there for the next.
QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

// Saves a picture of the widget as "<name>.png" in the folder TW_GRAB_FOLDER
// names, after `settleMs` for pages and fades to paint; nothing without one.
void saveGrab(QWidget* widget, const QString& name, int settleMs = 0)
{
    const QString folder = QFile::decodeName(qgetenv("TW_GRAB_FOLDER"));
    // This check comes before the wait, so a run that saves no pictures loses no time on settling.
    if (folder.isEmpty())
        return;
    if (settleMs > 0)
        QTest::qWait(settleMs);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// The item with that text in the menu bar's menu at `menu`; null when none.
QAction* menuItem(QMainWindow* window, int menu, const QString& text)
{
    // Menus are found by their place in the bar, counted from 0: File is 0, View is 4 and Help is
    // 5. The text must match in full, including a closing ellipsis.
    for (QAction* item : window->menuBar()->actions().at(menu)->menu()->actions()) {
        if (item->text() == text)
            return item;
    }
    return nullptr;
}

}  // namespace

// Each test that needs the program builds its own TarnwicketApp, which goes at the end of the
// test, but the home folder and the stored defaults outlast it. Qt Test runs the slots in the
// order they are declared, so the first run comes first and completes, and later tests find a
// library with its projects. Several tests set the completed flag themselves; those that don't
// rely on an earlier one. A test that changes a shared default has to put it back.
class AppStartTest : public QObject {
    Q_OBJECT
public:
    // An empty home for the whole process, before anything reads it.
    static void initMain()
    {
        usePrivateHome(home().path());
        EditorWebRuntime::prepareProcess();
    }

private slots:
    // Runs first, while the home is empty.
    void theFirstRunGrantsTheFolderAsksAndOpensTheLibrary()
    {
        TarnwicketApp app;
        app.start();
        // Until the first run is finished, the onboarding window is the first window and no main
        // window exists.
        QVERIFY(!app.mainWindow());
        auto* firstRun = qobject_cast<OnboardingView*>(app.firstWindow());
        QVERIFY(firstRun);
        QCOMPARE(firstRun->minimumSize(), QSize(720, 680));
        OnboardingFlow& flow = firstRun->flow();
        // The wait runs even when no picture is saved, so the next click meets a step that has
        // finished fading in.
        auto look = [&](const QString& name) {
            QTest::qWait(250);  // the step change fades in
            saveGrab(firstRun, QStringLiteral("first-run-") + name);
        };
        look(QStringLiteral("1-permission"));
        // The first step cannot be left before access to the folder is granted, and it has no step
        // to go back to.
        QVERIFY(!firstRun->continueButton()->isEnabled());
        QVERIFY(!firstRun->backButton()->isVisible());
        // The flow is asked directly, without a button. The library has to be open when this
        // returns, as the check below does not wait.
        flow.requestFolderAccess();
        QVERIFY(app.workspace());  // the library opens once access is granted
        QCOMPARE(app.workspace()->rootURL(), QDir(home().path()).filePath(QStringLiteral("Documents/Tarnwicket")));
        look(QStringLiteral("1-permission-granted"));
        firstRun->continueButton()->click();
        look(QStringLiteral("2-privacy"));
        firstRun->continueButton()->click();
        flow.chooseWriterType(QStringLiteral("other"));
        look(QStringLiteral("3-writer-type"));
        // The free text belongs to the choice "other". It ends up in the defaults, where the last
        // check of this test reads it.
        flow.setWriterTypeOther(QStringLiteral("poet"));
        firstRun->continueButton()->click();
        flow.toggleUse(QStringLiteral("habit"));
        flow.toggleUse(QStringLiteral("organization"));
        look(QStringLiteral("4-primary-use"));
        firstRun->continueButton()->click();
        QCOMPARE(firstRun->continueButton()->text(), QStringLiteral("Start writing"));
        look(QStringLiteral("5-success"));
        // The library has been open since the first step, but its window waits for the click on
        // the last one.
        QVERIFY(!app.mainWindow());
        firstRun->continueButton()->click();

        QVERIFY(app.onboarding().isCompleted());
        QVERIFY(app.mainWindow());
        // The role of first window passes from the onboarding to the main window.
        QCOMPARE(app.firstWindow(), app.mainWindow());
        QCOMPARE(UserDefaults::standard().stringValue(QStringLiteral("onboarding_writer_type_other")),
                 QStringLiteral("poet"));
    }

    void theMainWindowOpensOnTheLibraryWithTheWelcomeSheet()
    {
        // Written before the app is built, because the flag decides whether start() shows the
        // first run or the library's window.
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
        // Work a Tarnwicket that was killed left in the library: the start takes it away.
        const QString leftover = QDir(home().path()).filePath(
            QStringLiteral("Documents/Tarnwicket/.Novel.partial-%1-9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B").arg(endedProcessID()));
        QVERIFY(QDir().mkpath(leftover + QStringLiteral("/sheets")));
        TarnwicketApp app;
        app.start();

        QVERIFY(app.workspace());
        QCOMPARE(app.workspace()->rootURL(), QDir(home().path()).filePath(QStringLiteral("Documents/Tarnwicket")));
        // The removal may finish after start() has returned, so the test waits up to 10 s for the
        // folder to go.
        QVERIFY(EventLoopWait::until([&] { return !QFileInfo::exists(leftover); }, 10000));
        QVERIFY(!app.workspace()->projects().isEmpty());
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        QCOMPARE(app.firstWindow(), window);
        QCOMPARE(window->size(), QSize(1400, 900));
        QCOMPARE(window->minimumSize(), QSize(900, 600));

        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        const auto sheet = window->content().editorSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->project->isGuide());
        QVERIFY(sheet->sheet->title().contains(QStringLiteral("Welcome")));
        // Waits for the page to report its words, so that the picture does not show an empty
        // editor. The result is not checked, so a slow page does not fail the test here.
        EventLoopWait::until([&] { return window->detail().editorView()->wordCountLabelText().contains(QStringLiteral("Word")); }, 20000);
        saveGrab(window, QStringLiteral("main-window"));

        // A file opened with the program becomes a sheet of the first project
        // that takes one, shown in the editor.
        const QString notes = QDir(home().path()).filePath(QStringLiteral("notes.md"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Notes\n\nThree small words.\n");
        file.close();
        app.openFiles({notes});
        QVERIFY(EventLoopWait::until(
            [&] {
                const auto shown = window->content().editorSheet();
                // The title comes from the file's name, "notes", and not from the heading "Notes"
                // inside it.
                return shown && shown->sheet->title() == QStringLiteral("notes");
            },
            5000));
        // The guide takes no imports, so the sheet must have gone to a project other than the
        // guide.
        QVERIFY(!window->content().editorSheet()->project->isGuide());

        // Files a later launch hands over take the same road. A device that
        // never ends and a pipe no one writes to are refused at once, in the
        // import alert, and the window goes on answering.
        const QString name = QStringLiteral("tarnwicket-handover-%1").arg(QCoreApplication::applicationPid());
        SingleInstance running(name);
        QVERIFY(running.listen());
        connect(&running, &SingleInstance::filesOpened, &app, &TarnwicketApp::openFiles);
        const QString pipe = QDir(home().path()).filePath(QStringLiteral("pipe.md"));
        // Opening a pipe for reading normally blocks until someone opens it for writing. No one
        // does here, so an importer that simply opened the file would hang the window.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        rusage usage{};
        // On Linux ru_maxrss is the highest memory use of the process so far, in kilobytes. It
        // never falls, so the second reading shows a large read even if the memory has been freed
        // by then.
        getrusage(RUSAGE_SELF, &usage);
        const long peakBefore = usage.ru_maxrss;
        for (const auto& [path, message] : {std::pair{QStringLiteral("/dev/zero"), QStringLiteral("Couldn't read “zero”.")},
                                            std::pair{pipe, QStringLiteral("Couldn't read “pipe.md”.")}}) {
            QElapsedTimer timer;
            timer.start();
            // A second object of the same name plays the later launch, which hands its path over
            // and returns true once the running copy has taken it.
            QVERIFY(SingleInstance(name).sendToRunningCopy({path}));
            // The pointer turns null when the box is deleted, which the wait at the end of the
            // round looks for.
            QPointer<QMessageBox> alert;
            QVERIFY(EventLoopWait::until(
                [&] {
                    for (QMessageBox* box : window->findChildren<QMessageBox*>())
                        if (box->isVisible() && box->windowTitle() == QStringLiteral("Import"))
                            alert = box;
                    return alert != nullptr;
                },
                5000));
            QCOMPARE(alert->text(), message);
            // The clock started before the handover, so the 5 s cover the message, the refusal and
            // the alert together.
            QVERIFY(timer.elapsed() < 5000);
            QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
            // The closed alert goes as the main loop would let it go.
            QVERIFY(EventLoopWait::until(
                [&] {
                    // Outside a running exec() an object given to deleteLater() can stay around,
                    // so the deferred deletes are sent by hand.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return !alert;
                },
                5000));
            // The message has to be cleared with the alert, so that the next file starts without
            // an old one.
            QVERIFY(!window->content().importMessage());
        }
        getrusage(RUSAGE_SELF, &usage);
        // The limit is 300 * 1024 kilobytes, or 300 MB. Reading /dev/zero without an end would
        // soon go past it.
        QVERIFY(usage.ru_maxrss - peakBefore < 300 * 1024);
    }

    void theMenusListTheirItemsWithTheirKeys()
    {
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        QStringList menus;
        // An ampersand in a menu's title marks its access key and is not part of the name, so it
        // is dropped before comparing.
        for (QAction* menu : window->menuBar()->actions())
            menus.append(menu->text().remove(QLatin1Char('&')));
        QCOMPARE(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Insert"),
                                     QStringLiteral("Format"), QStringLiteral("View"), QStringLiteral("Help")}));
        // Turns a menu into lines of text: a dash for a separator, otherwise the item's text
        // followed by its shortcut if it has one. toString() gives the portable form of the keys,
        // so "Ctrl+N" reads the same in any language.
        auto items = [&](int index) {
            QStringList entries;
            for (QAction* item : window->menuBar()->actions().at(index)->menu()->actions()) {
                if (item->isSeparator())
                    entries.append(QStringLiteral("—"));
                else if (item->shortcut().isEmpty())
                    entries.append(item->text());
                else
                    entries.append(item->text() + QLatin1Char(' ') + item->shortcut().toString());
            }
            return entries;
        };
        QCOMPARE(items(0), (QStringList{
                               QStringLiteral("New Sheet Ctrl+N"), QStringLiteral("New Group Ctrl+Alt+N"),
                               QStringLiteral("New Project… Ctrl+Shift+N"), QStringLiteral("—"),
                               QStringLiteral("Duplicate Ctrl+D"), QStringLiteral("Split at Cursor Ctrl+Alt+K"),
                               QStringLiteral("—"), QStringLiteral("Import… Ctrl+Shift+I"),
                               QStringLiteral("Import Scrivener Project…"), QStringLiteral("Import from Audio…"),
                               QStringLiteral("Export… Ctrl+Shift+E"), QStringLiteral("Preview as eBook Ctrl+Alt+P"),
                               QStringLiteral("—"), QStringLiteral("Save Version Ctrl+S"),
                               QStringLiteral("Version History…"), QStringLiteral("—"), QStringLiteral("Back Up Now"),
                               QStringLiteral("—"), QStringLiteral("Settings… Ctrl+,"), QStringLiteral("—"),
                               QStringLiteral("Print… Ctrl+P"), QStringLiteral("—"), QStringLiteral("Quit Ctrl+Q"),
                           }));
        // Only the first ten entries of the View menu are fixed here; what follows them is left
        // open.
        QCOMPARE(items(4).mid(0, 10),
                 (QStringList{QStringLiteral("Editor Ctrl+Alt+1"), QStringLiteral("Index Cards Ctrl+Alt+2"),
                              QStringLiteral("Show Status Stamps"), QStringLiteral("—"),
                              QStringLiteral("All Columns Ctrl+1"), QStringLiteral("List and Editor Ctrl+2"),
                              QStringLiteral("Editor Only Ctrl+3"), QStringLiteral("—"),
                              QStringLiteral("Show Inspector Ctrl+Alt+I"), QStringLiteral("—")}));
        const QStringList help = items(5);
        QCOMPARE(help.first(), QStringLiteral("What's New in Tarnwicket"));
        // Help is checked at its start and its end, so entries may come and go between them.
        QCOMPARE(help.mid(help.size() - 2),
                 (QStringList{QStringLiteral("About Tarnwicket"), QStringLiteral("Check for Updates…")}));

        // Enabled by state, and a disabled item's key does nothing.
        ContentView& content = window->content();
        // The launch makes a selection of its own. Waiting for its sheet keeps it from replacing
        // the one set next.
        QVERIFY(EventLoopWait::until([&] { return content.editorSheet().has_value(); }, 5000));
        content.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
        // Positions count separators too: New Sheet is 0, the first dash is 3, Import… is 7, and
        // Export… is 10.
        QAction* exportItem = window->menuBar()->actions().at(0)->menu()->actions().at(10);
        QVERIFY(!exportItem->isEnabled());
        window->show();
        // The menu's keys work only in the active window, so the window is activated before a key
        // is sent.
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        // The queue has to run out before a missing request means anything; without this the
        // export might merely not have come yet.
        QVERIFY(commandsDone(content));
        QVERIFY(!content.exportRequest());
        // All Sheets gave no project to export. With a project selected the item is enabled at
        // once, and the same key now works.
        content.setSidebarSelection(SidebarSelection::project(app.workspace()->projects().first()->id()));
        QVERIFY(exportItem->isEnabled());
        QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(commandsDone(content));
        QVERIFY(content.exportRequest());
        content.setExportRequest(std::nullopt);
        // The export dialog had the keyboard while it was open.
        QApplication::setActiveWindow(window);

        // Import… opens the desktop's panel offering what the importer reads.
        QStringList importFilters;
        // The panel runs its own event loop, so the key press further down does not return while
        // the panel is open. The timer is therefore queued first and fires inside that loop, where
        // it reads the filters and closes the panel. If no panel opens, the list stays empty and
        // the comparison fails.
        QTimer::singleShot(0, [&] {
            if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                importFilters = panel->nameFilters();
                panel->reject();
            }
        });
        QTest::keyClick(window, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(importFilters, QStringList{DocumentImporter::importNameFilter()});
        QApplication::setActiveWindow(window);

        // Editor Only twice keeps it; Ctrl+1 shows every column again.
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(content.currentLayout(), ColumnLayout::editorOnly);
        QVERIFY(!window->sidebarColumn()->isVisible());
        QVERIFY(window->showColumnsAction()->isVisible());
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(content.currentLayout(), ColumnLayout::all);
        QVERIFY(window->sidebarColumn()->isVisible());

        // Import from Audio brings its dialog over the window; closing it ends the request.
        window->menuBar()->actions().at(0)->menu()->actions().at(9)->trigger();
        // The item triggered is at position 9, Import from Audio…, and the request is set without
        // waiting for the queue.
        QVERIFY(content.showTranscribe());
        auto* transcribe = window->findChild<TranscribeAudioSheet*>();
        QVERIFY(transcribe);
        QVERIFY(EventLoopWait::until([&] { return transcribe->isVisible(); }, 2000));
        saveGrab(window, QStringLiteral("transcribe-in-window"));
        saveGrab(transcribe, QStringLiteral("transcribe-in-app"));
        transcribe->reject();
        QVERIFY(!content.showTranscribe());

        // A setting that was never stored counts as on, so the first trigger stores false. The
        // item is at position 2 of the View menu.
        const bool stamps = UserDefaults::standard().boolValue(QStringLiteral("cards_status_stamps")).value_or(true);
        window->menuBar()->actions().at(4)->menu()->actions().at(2)->trigger();
        QCOMPARE(UserDefaults::standard().boolValue(QStringLiteral("cards_status_stamps")), !stamps);
    }

    void aProjectWithoutASelectedSheetShowsItsCards()
    {
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        // The launch selection comes first.
        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        ContentView& content = window->content();
        const ProjectPtr guide = app.workspace()->projects().front();
        content.setSidebarSelection(SidebarSelection::project(guide->id()));
        content.setSelectedSheetIDs({});
        content.setDetailMode(DetailMode::cards);
        // The switch to cards waits for the editor to hand over its text, so the board is looked
        // up only after the queue has run.
        QVERIFY(commandsDone(content));
        auto* board = qobject_cast<IndexCardsView*>(window->detail().currentView());
        QVERIFY(board);
        QVERIFY(!board->cards().isEmpty());
        // A click on a card selects it in the window.
        board->applySelection({board->cards().front().id()});
        QCOMPARE(board->selectedIDs(), QSet<QUuid>{board->cards().front().id()});
        // Selecting a card must not build a new board: the view shown is still the same object.
        QCOMPARE(window->detail().currentView(), board);
        QVERIFY(EventLoopWait::until([&] { return board->isVisible(); }, 5000));
        saveGrab(window, QStringLiteral("main-window-cards"));

        // A double click on a group card shows its children; Ctrl+Up comes
        // back with that group selected. Each replaces the board from inside
        // the board's own event handling.
        const ProjectPtr own = app.workspace()->projects().at(1);
        const GroupPtr group = GroupRef::create({.id = QUuid::createUuid(), .title = QStringLiteral("Act One")});
        own->appendItem(BinderItem(group));
        content.setSidebarSelection(SidebarSelection::project(own->id()));
        content.setDetailMode(DetailMode::cards);
        // The board is fetched again, because changing the project can put another view in its
        // place.
        board = qobject_cast<IndexCardsView*>(window->detail().currentView());
        QVERIFY(board);
        QVERIFY(EventLoopWait::until([&] { return board->isVisible(); }, 5000));
        // The place in the grid is needed to find the card on screen; a negative one would mean
        // the group has no card.
        const int position = board->grid()->positionOf(group->id());
        QVERIFY(position >= 0);
        // The rectangle is in the viewport's coordinates, so the double click goes to the viewport
        // and not to the grid itself.
        const QPoint centre = board->grid()->cardRectInViewport(position).center().toPoint();
        QTest::mouseDClick(board->grid()->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(content.cardTrail(), QList<QUuid>{group->id()});
        auto* inside = qobject_cast<IndexCardsView*>(window->detail().currentView());
        // The old pointer is only compared here and must not be followed, since the view it
        // pointed to has been replaced.
        QVERIFY(inside && inside != board);
        QVERIFY(EventLoopWait::until([&] { return inside->isVisible(); }, 5000));
        QTest::keyClick(inside->grid(), Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(content.cardTrail().isEmpty());
        QCOMPARE(content.selectedGroupIDs(), QSet<QUuid>{group->id()});
        auto* back = qobject_cast<IndexCardsView*>(window->detail().currentView());
        QVERIFY(back);
        // The selection in the window is checked at once, but the new board may take it up later,
        // so its anchor is waited for.
        QVERIFY(EventLoopWait::until([&] { return back->cardSelection().anchor() == group->id(); }, 5000));
    }

    void fileExportShowsTheDialogWithItsPreview()
    {
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        // The text ends in the single ellipsis character. Three dots would not match, and menuItem
        // would return null.
        QAction* exportAction = menuItem(window, 0, QStringLiteral("Export\u2026"));
        QVERIFY(exportAction);
        // The item follows the state of the window and may be enabled a little after the editor
        // appears.
        QVERIFY(EventLoopWait::until([&] { return exportAction->isEnabled(); }, 5000));
        exportAction->trigger();
        ExportSheet* sheet = nullptr;
        // The condition stores what it finds, so the pointer is ready for use when the wait
        // succeeds.
        QVERIFY(EventLoopWait::until([&] { return (sheet = window->findChild<ExportSheet*>()) != nullptr; }, 5000));
        // The preview is made after the dialog has opened, and its content stays empty until then.
        QVERIFY(EventLoopWait::until([&] { return sheet->previewModel().content().has_value(); }, 10000));
        saveGrab(window, QStringLiteral("main-window-export"), 1500);  // the page loads and paints
        saveGrab(sheet, QStringLiteral("main-window-export-sheet"));
        sheet->reject();
    }

    void theInspectorAndTheSummaryOfSeveralSheetsAreInTheWindow()
    {
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        QAction* showInspector = menuItem(window, 4, QStringLiteral("Show Inspector"));
        QVERIFY(showInspector);
        showInspector->trigger();
        QVERIFY(window->detail().editorView()->inspector());
        // Serves the picture only, so the result is not checked; that the inspector exists has
        // been verified just before.
        EventLoopWait::until([&] { return window->detail().editorView()->inspector()->isVisible(); }, 5000);
        saveGrab(window, QStringLiteral("main-window-inspector"), 1500);
        showInspector->trigger();
        // The same item switches the inspector off again, and the editor then has no inspector at
        // all, not a hidden one.
        QVERIFY(!window->detail().editorView()->inspector());

        // Two sheets of the guide selected: their count and words instead of the editor.
        ContentView& content = window->content();
        const ProjectPtr guide = app.workspace()->projects().front();
        const QList<SheetPtr> sheets = guide->allSheets();
        QVERIFY(sheets.size() >= 2);
        content.setSelectedSheetIDs({sheets[0]->id(), sheets[1]->id()});
        // The editor has to hand over its text before the summary may take its place, so the view
        // is read after the queue has run.
        QVERIFY(commandsDone(content));
        auto* summary = qobject_cast<MultipleSheetsSelectedView*>(window->detail().currentView());
        QVERIFY(summary);
        QCOMPARE(summary->title(), QStringLiteral("2 Sheets Selected"));
        // The total is written in the way of the current locale: 1234 words read "1,234" in US
        // English. The check covers only the start, so more text may follow.
        QVERIFY(summary->description().startsWith(
            QLocale().toString(sheets[0]->wordCount() + sheets[1]->wordCount()) + QStringLiteral(" words in total.")));
        saveGrab(window, QStringLiteral("main-window-several"), 100);
    }

    void settingsOpenOnceFromTheMenuAndTheSidebar()
    {
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        QAction* settings = menuItem(window, 0, QStringLiteral("Settings…"));
        QVERIFY(settings);
        settings->trigger();
        QWidget* opened = app.windows().settingsWindow();
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), QStringLiteral("Settings"));
        // The second way to the settings, through the window's context. It must find the window
        // that is already open and not make another.
        window->context().openSettings();
        QCOMPARE(app.windows().settingsWindow(), opened);
        auto* view = opened->findChild<SettingsView*>();
        QVERIFY(view);
        // Backups are the page at position 3, counted from 0.
        QVERIFY(qobject_cast<BackupSettingsView*>(view->widget(3)));
        QCOMPARE(opened->size(), QSize(460, 590));
        view->setCurrentIndex(3);
        // The window takes its height from the page, 500 here after 590 before, while the width
        // stays at 460. The change may take a moment, hence the wait.
        QVERIFY(EventLoopWait::until([&] { return opened->size() == QSize(460, 500); }, 2000));
        saveGrab(opened, QStringLiteral("settings-backups"));
        view->setCurrentIndex(0);
        opened->close();
    }

    void previewAsEbookOpensOneWindowPerTargetWithTheBook()
    {
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        const ProjectPtr project = app.workspace()->projects().first();
        window->content().setSidebarSelection(SidebarSelection::project(project->id()));
        QAction* preview = menuItem(window, 0, QStringLiteral("Preview as eBook"));
        QVERIFY(preview && preview->isEnabled());
        preview->trigger();
        // Triggered twice before the queue has run, so both requests may be waiting at once. They
        // name the same project and must still end in one window.
        preview->trigger();
        QVERIFY(commandsDone(window->content()));
        const QList<QWidget*> previews = app.windows().ebookPreviewWindows();
        QCOMPARE(previews.size(), 1);
        auto* view = previews.first()->findChild<EbookPreviewView*>();
        // The book is built on a worker.
        QVERIFY(view && EventLoopWait::until([view] { return view->reader() != nullptr; }, 30000));
        QCOMPARE(previews.first()->windowTitle(), project->title() + QStringLiteral(" — eBook Preview"));
        // The spy counts only what is reported after it is attached, so it is set up as soon as
        // the reader is known to exist.
        QSignalSpy loaded(view->reader(), &QWebEngineView::loadFinished);
        QVERIFY(EventLoopWait::until([&] { return !loaded.isEmpty(); }, 30000));
        saveGrab(previews.first(), QStringLiteral("ebook-preview"), 500);
    }

    void theStoredDarkAppearanceIsThereAtTheFirstShow()
    {
        // Stored before the app is built, because this test is about what start() picks up and not
        // about a later switch.
        UserDefaults::standard().setValue(QStringLiteral("app_appearance"), QStringLiteral("dark"));
        {
            // The inner block ends the app before the setting is put back, so the change does not
            // reach a running program.
            TarnwicketApp app;
            app.start();
            QVERIFY(app.mainWindow());
            // Lightness runs from 0 to 255, so below 128 is the dark half. No event loop runs
            // between the start and this check, so a light window that turned dark later would
            // fail.
            QVERIFY(app.mainWindow()->palette().color(QPalette::Window).lightness() < 128);
        }
        UserDefaults::standard().setValue(QStringLiteral("app_appearance"), QStringLiteral("system"));
    }

    void theStatisticsWindowAndTheGoalPopoverOpenFromTheMainWindow()
    {
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        ProjectPtr project;
        // Takes the first project that is not the guide and passes over the rest.
        for (const ProjectPtr& candidate : app.workspace()->projects())
            if (!candidate->isGuide() && !project)
                project = candidate;
        QVERIFY(project);
        project->setWordCountGoal(2'000);
        // Enters 420 words for this project without typing them. The statistics must show them as
        // today's count, which the check on "420 / " looks for.
        GoalsManager::recordWords(420, *project);

        QToolButton* statistics = nullptr;
        // The button is recognised by the start of its tooltip, so more text may follow there,
        // such as a shortcut.
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->toolTip().startsWith(QStringLiteral("Writing statistics")))
                statistics = button;
        QVERIFY(statistics);
        statistics->click();
        QWidget* statisticsWindow = app.windows().statisticsWindow();
        QVERIFY(statisticsWindow);
        QCOMPARE(statisticsWindow->windowTitle(), QStringLiteral("Writing Statistics"));
        auto* view = statisticsWindow->findChild<WritingStatisticsView*>();
        QVERIFY(view);
        QVERIFY(EventLoopWait::until([&] { return view->projectRows().size() == 1; }, 2'000));
        QVERIFY(view->todayValue()->text().startsWith(QStringLiteral("420 / ")));
        statistics->click();
        // A second click finds the open window again and does not make another.
        QCOMPARE(app.windows().statisticsWindow(), statisticsWindow);
        view->goalSettingsButton()->click();
        // The button passes the page on through the stored setting, and the settings window opens
        // besides.
        QCOMPARE(UserDefaults::standard().stringValue(QStringLiteral("settings_tab")), QStringLiteral("goals"));
        QVERIFY(app.windows().settingsWindow());
        app.windows().settingsWindow()->close();

        window->content().setSidebarSelection(SidebarSelection::project(project->id()));
        QToolButton* goal = window->listColumn()->goalButton();
        // The goal button belongs to a project with a goal, so the project is selected first and
        // the column gets time to show it.
        QVERIFY(EventLoopWait::until([&] { return goal->isVisible(); }, 2'000));
        goal->click();
        auto* popover = window->listColumn()->findChild<ProjectGoalPopover*>();
        QVERIFY(popover);
        // The popover opens before the project's length is known, and length() stays empty until
        // it has been worked out.
        QVERIFY(EventLoopWait::until([&] { return popover->length().has_value(); }, 5'000));
        saveGrab(statisticsWindow, QStringLiteral("statistics-window"), 1);
        saveGrab(popover, QStringLiteral("goal-popover"));
        saveGrab(window, QStringLiteral("main-window-goal"));
        popover->close();
        statisticsWindow->close();
    }

    // The history window of a sheet follows a switch to dark while it is open.
    void theVersionHistoryFollowsAnAppearanceSwitch()
    {
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        // Starts from a fixed light appearance, so that the switch to dark is a real change
        // whatever the desktop uses.
        UserDefaults::standard().setValue(QStringLiteral("app_appearance"), QStringLiteral("light"));
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        window->show();
        const ProjectPtr project = app.workspace()->projects().last();
        QVERIFY(!project->allSheets().isEmpty());
        window->content().showVersionHistory(project->allSheets().first(), project);
        auto* history = window->findChild<VersionHistoryView*>();
        QVERIFY(history);
        // Stands in for the dialog that asks for a version's name. A real one would wait for
        // someone to answer it.
        history->askName = [](const QString&, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("First draft"));
        };
        history->saveVersion();
        // Saving a version waits for the editor's text like the other commands, so the preview has
        // something to show only after the queue has run.
        QVERIFY(commandsDone(window->content()));
        auto* preview = history->findChild<SnapshotPreview*>();
        QVERIFY(preview);
        // Kept to compare with: the dark page has to be a different document from this one.
        const QString light = preview->document();
        QVERIFY(!light.isEmpty());

        QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
        app.settings().setAppearance(AppAppearance(AppAppearance::dark));
        QVERIFY(EventLoopWait::until([&] { return preview->document() != light; }, 2000));
        QVERIFY(EventLoopWait::until([&] { return !loaded.isEmpty(); }, 10000));
        // Painted dark, not only made so.
        QVERIFY(EventLoopWait::until([&] {
            const QImage shown = preview->grab().toImage();
            // The pixel in the middle of the picture stands for the page's background. The picture
            // is taken again at each turn, because painting can lag behind loading.
            return shown.pixelColor(shown.width() / 2, shown.height() / 2).lightness() < 128;
        }, 5000));
        saveGrab(history, QStringLiteral("version-history-dark"));
        history->reject();
        QVERIFY(!window->content().versionHistory());
        UserDefaults::standard().setValue(QStringLiteral("app_appearance"), QStringLiteral("system"));
    }

    void aLaterLaunchHandsItsFilesToTheRunningCopy()
    {
        const QString name = QStringLiteral("tarnwicket-test-%1").arg(QCoreApplication::applicationPid());
        SingleInstance running(name);
        SingleInstance later(name);
        // No one listens under this name yet, so the answer is false, which tells a launch to
        // start its own copy.
        QVERIFY(!later.sendToRunningCopy({QStringLiteral("/nobody/listens.md")}));
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &SingleInstance::filesOpened);

        QVERIFY(later.sendToRunningCopy({QStringLiteral("/home/writer/notes.md"), QStringLiteral("relative.md")}));
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 5000);  // the launch waits for the answer, so it may be in already
        // The relative path is left out. It would have meaning only in the folder the later launch
        // was started from.
        QCOMPARE(opened.first().first().toStringList(), QStringList{QStringLiteral("/home/writer/notes.md")});

        // A malformed or oversized message is dropped.
        for (const QByteArray& message : {QByteArray("not json"), QByteArray(SingleInstance::maxMessageBytes + 10, '[')}) {
            // A bare socket is used because sendToRunningCopy would write a well-formed message.
            // The second message is 10 bytes longer than the limit.
            QLocalSocket socket;
            socket.connectToServer(name);
            QVERIFY(socket.waitForConnected(1000));
            socket.write(message);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        // A signal that must not come cannot be waited for, so the event loop gets 200 ms to
        // handle both messages. The count must stay at the one from before.
        QTest::qWait(200);
        QCOMPARE(opened.count(), 1);
    }

    // The window the writer works in, whether the first run is still shown
    // or the library's window; each row sets the state it starts from.
    void aPlainLaterLaunchBringsTheRunningWindowForward_data()
    {
        // Qt Test calls this function first and then runs the test once for each row. The column's
        // name has to match the one in QFETCH.
        QTest::addColumn<bool>("firstRunDone");
        QTest::newRow("first run") << false;
        QTest::newRow("library open") << true;
    }

    void aPlainLaterLaunchBringsTheRunningWindowForward()
    {
        QFETCH(bool, firstRunDone);
        const QString completed = QStringLiteral("onboarding_completed");
        // An empty value means the flag was never stored, which is not the same as false, so the
        // guard removes the flag in that case and does not write one.
        const std::optional<bool> before = UserDefaults::standard().boolValue(completed);
        // Runs on each way out, including the early return of a failed check. It is declared
        // before the app, so the app is gone by the time the flag changes back.
        const auto restore = qScopeGuard([&] {
            if (before)
                UserDefaults::standard().setValue(completed, *before);
            else
                UserDefaults::standard().remove(completed);
        });
        UserDefaults::standard().setValue(completed, firstRunDone);
        TarnwicketApp app;
        app.start();
        QWidget* window = app.firstWindow();
        QVERIFY(window);
        // The flag alone decides which window opens: true brings the main window, false leaves it
        // null.
        QCOMPARE(app.mainWindow() != nullptr, firstRunDone);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The row's value is part of the name, 0 or 1, so the two rows do not use the same socket.
        const QString name = QStringLiteral("tarnwicket-forward-%1-%2").arg(QCoreApplication::applicationPid()).arg(firstRunDone);
        SingleInstance running(name);
        QVERIFY(running.listen());
        connect(&running, &SingleInstance::filesOpened, &app, &TarnwicketApp::openFiles);
        // The writer has put the window away and works in another.
        QWidget elsewhere;
        elsewhere.show();
        window->showMinimized();
        elsewhere.activateWindow();
        // The other window must really be active first. Otherwise the check after the launch could
        // pass without anything having been brought forward.
        QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);

        // An empty list is a launch without files. It takes the same road to openFiles, which then
        // only brings the window forward.
        QVERIFY(SingleInstance(name).sendToRunningCopy({}));
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
    }

    void aLaunchWhileTheRunningCopyEndsWaitsForItAndStartsItsOwn()
    {
        const QString name = QStringLiteral("tarnwicket-ending-%1").arg(QCoreApplication::applicationPid());
        // Held by pointer so that the timer below can end the running copy in the middle of the
        // test.
        auto running = std::make_unique<SingleInstance>(name);
        QVERIFY(running->listen());
        QSignalSpy opened(running.get(), &SingleInstance::filesOpened);
        bool quitting = false;
        // The running copy asks this function whether it is about to end. The flag is captured by
        // reference, so setting it later is enough to change the answer.
        running->setEnding([&] { return quitting; });
        QVERIFY(SingleInstance(name).sendToRunningCopy({QStringLiteral("/home/writer/before.md")}));
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 5000);

        // The quit has begun: the copy takes nothing more, and the launch
        // goes on only once it has ended.
        quitting = true;
        bool ended = false;
        // The timer can fire only while the next call waits, so that call has to keep events
        // running. The flag is set after the copy has been destroyed, which lets the check below
        // prove that the launch did not return early.
        QTimer::singleShot(500, [&] {
            running.reset();
            ended = true;
        });
        // False again means that the launch must start its own copy. The file has not been taken
        // by the old one, whose count stays at 1.
        QVERIFY(!SingleInstance(name).sendToRunningCopy({QStringLiteral("/home/writer/notes.md")}));
        QVERIFY(ended);
        QCOMPARE(opened.count(), 1);

        // The launch then becomes the running copy, as the one before was.
        SingleInstance next(name);
        // Listening under the same name works again only because the copy before has given it up.
        QVERIFY(next.listen());
        QSignalSpy openedNext(&next, &SingleInstance::filesOpened);
        QVERIFY(SingleInstance(name).sendToRunningCopy({QStringLiteral("/home/writer/later.md")}));
        QTRY_VERIFY_WITH_TIMEOUT(!openedNext.isEmpty(), 5000);
    }
};

int main(int argc, char** argv)
{
    // Comes before the application object, so that Qt and the web engine start with the private
    // home already in place.
    AppStartTest::initMain();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwicket"));
    AppStartTest test;
    // The result is 0 when the tests pass and becomes the exit code, by which a test runner sees a
    // failure.
    return QTest::qExec(&test, argc, argv);
}

#include "AppStartTest.moc"
