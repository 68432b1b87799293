// Words typed a moment before a command reach the files the command reads:
// the writer's words go into the real editor page and, in the same turn of
// the event loop, the writer quits, saves a version, exports, duplicates or
// picks another sheet. The page holds its report back for a frame and the
// report then travels the web channel, so only a flush that asks the page
// and waits for it sees these words. Each case runs many times: it is a race.
#include "BackupsFolder.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportSheet.h"
#include "MainWindow.h"
#include "PrivateHome.h"
#include "ProjectDoc.h"
#include "QuitCoordinator.h"
#include "SheetCreation.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "SnapshotFiles.h"
#include "StrictUtf8.h"
#include "TarnwicketApp.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "Workspace.h"
#include "ZipReader.h"

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 20;
constexpr int readyTimeoutMs = 30000;

QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

QString bodyOf(const SheetRef& sheet, const ProjectDoc& project)
{
    return stripMetaTags(StrictUtf8::readFile(sheetFileURL(sheet, project)).value_or(u"(unreadable)"_s));
}

// The program with its main window on a project of two sheets, the first
// one open in the editor.
struct RunningApp {
    std::unique_ptr<TarnwicketApp> app;
    MainWindow* window = nullptr;
    ProjectPtr project;
    std::optional<int> exitCode;  // set once the quit has ended the program

    ContentView& content() const { return window->content(); }

    EditorView* editor() const { return window->detail().editorView(); }

    SheetPtr shownSheet() const
    {
        const auto shown = content().editorSheet();
        return shown ? shown->sheet : nullptr;
    }

    // Waits for the editor of the shown sheet to be ready for typing.
    bool waitForEditor() const
    {
        return EventLoopWait::until(
            [this] {
                EditorView* view = editor();
                TiptapBridge* bridge = view ? view->webView()->bridge() : nullptr;
                return bridge && bridge->isEditorReady() && app->editorController().activeBridge() == bridge;
            },
            readyTimeoutMs);
    }
};

std::unique_ptr<RunningApp> startApp()
{
    auto running = std::make_unique<RunningApp>();
    running->app = std::make_unique<TarnwicketApp>();
    running->app->start();
    RunningApp* raw = running.get();
    running->app->quitCoordinator().setExit([raw](int code, bool) { raw->exitCode = code; });
    running->window = running->app->mainWindow();
    if (!running->window)
        return running;
    for (const ProjectPtr& project : running->app->workspace()->projects()) {
        if (!project->isGuide())
            running->project = project;
    }
    if (!running->project)
        return running;
    while (running->project->allSheets().size() < 2)
        newSheet(running->project, nullptr, u"Another"_s, u"<p>Another sheet.</p>"_s);
    running->window->activateWindow();
    running->content().selectProject(running->project);
    running->content().setSelectedSheetIDs({running->project->allSheets().first()->id()});
    return running;
}

// Types through the page itself: the editor's own insert command, run as a
// script. The host hears of it only once the page reports.
void typeInPage(const RunningApp& running, const QString& word)
{
    running.editor()->webView()->page()->runJavaScript(
        uR"((() => {
            const editor = document.querySelector('.ProseMirror').editor;
            editor.commands.insertContentAt(editor.state.doc.content.size - 1, ' %1');
        })())"_s.arg(word));
}

// A menu shortcut typed where the keyboard is.
void press(const RunningApp& running, const QKeySequence& keys)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : running.window;
    QTest::keySequence(target, keys);
}

// The row of the sheet in the binder list, clicked.
bool clickSheetInList(const RunningApp& running, const SheetRef& sheet)
{
    BinderTreeView* tree = running.window->listColumn()->treeView();
    QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() != sheet.title())
            continue;
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        return true;
    }
    return false;
}

// The sheet's text in the newest archive of its project, or a note why there is none.
QString archivedBody(const ProjectDoc& project, const SheetRef& sheet)
{
    QString newest;
    QDirIterator archives(Backups::defaultBackupsFolder(), {u"*.zip"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (archives.hasNext()) {
        const QString path = archives.next();
        if (newest.isEmpty() || QFileInfo(path).lastModified() > QFileInfo(newest).lastModified())
            newest = path;
    }
    if (newest.isEmpty())
        return u"(no archive)"_s;
    QFile file(newest);
    if (!file.open(QIODevice::ReadOnly))
        return u"(archive unreadable)"_s;
    const std::optional<ZipReader> zip = ZipReader::fromData(file.readAll());
    if (!zip)
        return u"(not a zip)"_s;
    const QString fileName = QFileInfo(sheetFileURL(sheet, project)).fileName();
    for (auto entry = zip->entries().cbegin(); entry != zip->entries().cend(); ++entry) {
        if (entry.key().endsWith(u"/sheets/"_s + fileName)) {
            const auto data = zip->read(entry.key());
            return data.bytes ? stripMetaTags(QString::fromUtf8(*data.bytes)) : u"(entry unreadable)"_s;
        }
    }
    return u"(no entry for %1)"_s.arg(fileName);
}

QString newestVersionText(const SheetRef& sheet, const ProjectDoc& project)
{
    const QList<Snapshot> versions = listVersions(sheet, project);
    const auto newest = std::max_element(versions.cbegin(), versions.cend(), [](const Snapshot& a, const Snapshot& b) {
        return a.timestamp < b.timestamp;
    });
    if (newest == versions.cend())
        return u"(no version)"_s;
    return StrictUtf8::readFile(newest->url).value_or(u"(unreadable)"_s);
}

}  // namespace

class LastWordsInAppTest : public QObject {
    Q_OBJECT
public:
    // An empty home for the whole process, before anything reads it.
    static void initMain()
    {
        usePrivateHome(home().path());
        EditorWebRuntime::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        UserDefaults::standard().setValue(u"onboarding_completed"_s, true);
        UserDefaults::standard().setValue(u"whats_new_version"_s, u"1.0.4"_s);
        UserDefaults::standard().setValue(u"auto_name_sheets"_s, false);
        UserDefaults::standard().setValue(u"backups_enabled"_s, true);
        // The road the words take is under test, not how soon a page on a
        // loaded machine answers: the second a hung page gets would miss
        // words here that a slow page still delivers.
        TiptapBridge::setPageFlushWait(std::chrono::seconds(30));
    }

    // Each quit is a program of its own, ended by each road in turn; the
    // backup on quit is on, and its archive holds the last word too.
    void theLastWordBeforeAQuitIsInTheSheetAndTheQuitBackup()
    {
        const std::pair<const char*, std::function<void(RunningApp&)>> roads[] = {
            {"Ctrl+Q", [](RunningApp& running) { press(running, QKeySequence(u"Ctrl+Q"_s)); }},
            {"closing the window", [](RunningApp& running) { running.window->close(); }},
            {"SIGTERM", [](RunningApp&) { std::raise(SIGTERM); }},
            {"SIGINT", [](RunningApp&) { std::raise(SIGINT); }},
        };
        for (int round = 1; round <= rounds; ++round) {
            const auto& [road, quit] = roads[round % std::size(roads)];
            QDir(Backups::defaultBackupsFolder()).removeRecursively();
            auto running = startApp();
            QVERIFY(running->project);
            running->app->quitCoordinator().installSignalHandlers();
            QVERIFY(running->waitForEditor());
            const SheetPtr sheet = running->shownSheet();
            const QString word = u"quitword%1"_s.arg(round);

            typeInPage(*running, word);
            quit(*running);
            QVERIFY2(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 20000), road);
            QCOMPARE(*running->exitCode, 0);
            const QString where = u"round %1, %2: "_s.arg(round).arg(QLatin1String(road));
            QVERIFY2(bodyOf(*sheet, *running->project).contains(word),
                     qPrintable(where + bodyOf(*sheet, *running->project)));
            const QString archived = archivedBody(*running->project, *sheet);
            QVERIFY2(archived.contains(word), qPrintable(where + archived));
        }
    }

    void theLastWordReachesWhatTheCommandReads_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save Version") << u"save version"_s;
        QTest::newRow("Export…") << u"export"_s;
        QTest::newRow("Duplicate") << u"duplicate"_s;
        QTest::newRow("another sheet") << u"switch"_s;
    }

    void theLastWordReachesWhatTheCommandReads()
    {
        QFETCH(QString, command);
        auto running = startApp();
        QVERIFY(running->project);
        for (int round = 1; round <= rounds; ++round) {
            QVERIFY(running->waitForEditor());
            const SheetPtr sheet = running->shownSheet();
            const ProjectDoc& project = *running->project;
            const QString word = u"lastword%1"_s.arg(round);
            const QString where = u"round %1 of %2: "_s.arg(round).arg(command);

            typeInPage(*running, word);
            if (command == u"save version"_s) {
                press(*running, QKeySequence(u"Ctrl+S"_s));
                QCOMPARE(running->content().versionNotice()->text, u"Version Saved"_s);
                const QString version = newestVersionText(*sheet, project);
                QVERIFY2(version.contains(word), qPrintable(where + version));
            } else if (command == u"export"_s) {
                press(*running, QKeySequence(u"Ctrl+Shift+E"_s));
                QVERIFY2(bodyOf(*sheet, project).contains(word), qPrintable(where + bodyOf(*sheet, project)));
                auto* exportSheet = running->window->findChild<ExportSheet*>();
                QVERIFY(exportSheet);
                exportSheet->reject();
                QTRY_VERIFY(!running->content().exportRequest());
            } else if (command == u"duplicate"_s) {
                press(*running, QKeySequence(u"Ctrl+D"_s));
                const SheetPtr copy = running->shownSheet();
                QVERIFY(copy && copy != sheet);
                QVERIFY2(bodyOf(*copy, project).contains(word), qPrintable(where + bodyOf(*copy, project)));
            } else {
                const QList<SheetPtr> sheets = project.allSheets();
                const SheetPtr other = sheets.first() == sheet ? sheets.at(1) : sheets.first();
                QVERIFY(clickSheetInList(*running, *other));
                QCOMPARE(running->shownSheet(), other);
                QVERIFY2(bodyOf(*sheet, project).contains(word), qPrintable(where + bodyOf(*sheet, project)));
            }
        }
    }
};

QTEST_MAIN(LastWordsInAppTest)
#include "LastWordsInAppTest.moc"
