// Words typed a moment before a command reach the files the command reads:
// the writer's words go into the real editor page and, in the same turn of
// the event loop, the writer quits, saves a version, exports, duplicates,
// merges or picks another sheet. The page holds its report back for a frame
// and the report then travels the web channel, so only a flush that asks the
// page and waits for it sees these words. The words go in as the page's own
// command, and as keys: the engine hands keys to the page on a channel of
// their own, which the flush's request may overtake. Each case runs many
// times: it is a race.
#include "BackupsFolder.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorPageProbe.h"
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
#include "WritersWalk.h"
#include "ZipReader.h"

#include <QApplication>
#include <QCursor>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>
#include <QTimer>

#include <array>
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

// Types as the writer does: key events into the web view's widget for keys,
// in this turn of the event loop; the page has the keyboard.
void typeAsKeys(const RunningApp& running, const QString& word)
{
    QTest::keyClicks(running.editor()->webView()->focusProxy(), u" "_s + word);
}

// How the words of a case go in.
enum class Typing { script, keys };

// Waits until the words can go in that way: keys need the editor to hold
// the keyboard, which it takes a moment after it is ready.
bool readyForTyping(const RunningApp& running, Typing typing)
{
    return running.waitForEditor() &&
           (typing == Typing::script || waitForEditorFocus(running.editor()->webView()->page(), readyTimeoutMs));
}

void type(const RunningApp& running, Typing typing, const QString& word)
{
    if (typing == Typing::keys)
        typeAsKeys(running, word);
    else
        typeInPage(running, word);
}

// Types through the page and keeps its renderer busy for a while after, as
// a long paste does: the report of the word waits for a frame, and the
// frame, as all that comes after, waits till the page is free again.
void typeInBusyPage(const RunningApp& running, const QString& word, std::chrono::milliseconds busy)
{
    running.editor()->webView()->page()->runJavaScript(
        uR"((() => {
            const editor = document.querySelector('.ProseMirror').editor;
            editor.commands.insertContentAt(editor.state.doc.content.size - 1, ' %1');
            for (const end = performance.now() + %2; performance.now() < end;);
        })())"_s.arg(word)
            .arg(busy.count()));
}

// A menu shortcut typed where the keyboard is.
void press(const RunningApp& running, const QKeySequence& keys)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : running.window;
    QTest::keySequence(target, keys);
}

// The centre of the sheet's row in the binder list, scrolled into view.
std::optional<QPoint> sheetRowCentre(const RunningApp& running, const SheetRef& sheet)
{
    BinderTreeView* tree = running.window->listColumn()->treeView();
    QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() != sheet.title())
            continue;
        tree->scrollTo(index);
        return tree->visualRect(index).center();
    }
    return std::nullopt;
}

// The row of the sheet in the binder list, clicked.
bool clickSheetInList(const RunningApp& running, const SheetRef& sheet, Qt::KeyboardModifiers modifiers = {})
{
    const std::optional<QPoint> at = sheetRowCentre(running, sheet);
    if (at)
        QTest::mouseClick(running.window->listColumn()->treeView()->viewport(), Qt::LeftButton, modifiers, *at);
    return at.has_value();
}

// Merges the shown sheet with `partner`: a Ctrl+click adds the partner to
// the selection, and the row's menu merges them once the writer confirms.
bool mergeWith(const RunningApp& running, const SheetRef& partner)
{
    if (!clickSheetInList(running, partner, Qt::ControlModifier))
        return false;
    const std::optional<QPoint> at = sheetRowCentre(running, partner);
    Walk::clickButtonOnceShown(u"Merge"_s);
    return at && Walk::chooseContextMenuItem(running.window->listColumn()->treeView()->viewport(), *at,
                                                    u"Merge 2 Sheets\u2026"_s);
}

// The project's sheet (not in the trash) whose file holds all of `texts`.
SheetPtr sheetHolding(const ProjectDoc& project, const QStringList& texts)
{
    for (const SheetPtr& sheet : project.allSheets()) {
        const QString body = bodyOf(*sheet, project);
        if (std::all_of(texts.cbegin(), texts.cend(), [&](const QString& text) { return body.contains(text); }))
            return sheet;
    }
    return nullptr;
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

using QuitRoad = std::pair<const char*, std::function<void(RunningApp&)>>;

// Every road by which the writer ends the program.
const std::array<QuitRoad, 4>& quitRoads()
{
    static const std::array<QuitRoad, 4> roads{{
        {"Ctrl+Q", [](RunningApp& running) { press(running, QKeySequence(u"Ctrl+Q"_s)); }},
        {"closing the window", [](RunningApp& running) { running.window->close(); }},
        {"SIGTERM", [](RunningApp&) { std::raise(SIGTERM); }},
        {"SIGINT", [](RunningApp&) { std::raise(SIGINT); }},
    }};
    return roads;
}

}  // namespace

Q_DECLARE_METATYPE(Typing)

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

    // Each quit is a program of its own; the backup on quit is on, and its
    // archive holds the last word too. Words typed in the page try each
    // road in turn; keys try every road as often.
    void theLastWordBeforeAQuitIsInTheSheetAndTheQuitBackup_data()
    {
        QTest::addColumn<int>("road");  // every road in turn when none
        QTest::addColumn<Typing>("typing");
        QTest::newRow("typed in the page, each road") << -1 << Typing::script;
        for (int road = 0; road < int(std::size(quitRoads())); ++road)
            QTest::newRow(qPrintable(u"keys, "_s + QLatin1String(quitRoads()[road].first))) << road << Typing::keys;
    }

    void theLastWordBeforeAQuitIsInTheSheetAndTheQuitBackup()
    {
        QFETCH(int, road);
        QFETCH(Typing, typing);
        for (int round = 1; round <= rounds; ++round) {
            const auto& [name, quit] = quitRoads()[road < 0 ? round % std::size(quitRoads()) : std::size_t(road)];
            QDir(Backups::defaultBackupsFolder()).removeRecursively();
            auto running = startApp();
            QVERIFY(running->project);
            running->app->quitCoordinator().installSignalHandlers();
            QVERIFY(readyForTyping(*running, typing));
            const SheetPtr sheet = running->shownSheet();
            const QString word = u"quitword%1"_s.arg(round);

            type(*running, typing, word);
            quit(*running);
            QVERIFY2(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 20000), name);
            QCOMPARE(*running->exitCode, 0);
            const QString where = u"round %1, %2: "_s.arg(round).arg(QLatin1String(name));
            QVERIFY2(bodyOf(*sheet, *running->project).contains(word),
                     qPrintable(where + bodyOf(*sheet, *running->project)));
            const QString archived = archivedBody(*running->project, *sheet);
            QVERIFY2(archived.contains(word), qPrintable(where + archived));
        }
    }

    void theLastWordReachesWhatTheCommandReads_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Typing>("typing");
        const std::pair<const char*, QString> commands[] = {
            {"Save Version", u"save version"_s}, {"Export…", u"export"_s}, {"Duplicate", u"duplicate"_s},
            {"another sheet", u"switch"_s},      {"Merge", u"merge"_s},
        };
        for (const auto& [name, command] : commands) {
            QTest::addRow("%s, typed in the page", name) << command << Typing::script;
            QTest::addRow("%s, keys", name) << command << Typing::keys;
        }
    }

    void theLastWordReachesWhatTheCommandReads()
    {
        QFETCH(QString, command);
        QFETCH(Typing, typing);
        auto running = startApp();
        QVERIFY(running->project);
        for (int round = 1; round <= rounds; ++round) {
            QVERIFY(readyForTyping(*running, typing));
            const SheetPtr sheet = running->shownSheet();
            const ProjectDoc& project = *running->project;
            const QString word = u"lastword%1"_s.arg(round);
            const QString where = u"round %1 of %2: "_s.arg(round).arg(command);
            const QString partnerText = u"Partner %1."_s.arg(round);
            const SheetPtr partner =
                command == u"merge"_s ? newSheet(running->project, nullptr, partnerText, u"<p>%1</p>"_s.arg(partnerText)).made
                                      : nullptr;

            // The partner of a merge is on the list before the words go in.
            if (partner)
                QVERIFY(EventLoopWait::until([&] { return sheetRowCentre(*running, *partner).has_value(); }, 10000));

            type(*running, typing, word);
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
            } else if (command == u"merge"_s) {
                QVERIFY(partner);
                QVERIFY2(mergeWith(*running, *partner), qPrintable(where));
                // The merged sheet holds both texts, the one of the editor with its last words.
                SheetPtr merged;
                QVERIFY2(EventLoopWait::until(
                             [&] { return (merged = sheetHolding(project, {partnerText, u"<hr>"_s})) != nullptr; },
                             10000),
                         qPrintable(where));
                QVERIFY2(bodyOf(*merged, project).contains(word), qPrintable(where + bodyOf(*merged, project)));
                // The next round types into the merged sheet.
                if (running->shownSheet() != merged)
                    QVERIFY(clickSheetInList(*running, *merged));
            } else {
                const QList<SheetPtr> sheets = project.allSheets();
                const SheetPtr other = sheets.first() == sheet ? sheets.at(1) : sheets.first();
                QVERIFY(clickSheetInList(*running, *other));
                QCOMPARE(running->shownSheet(), other);
                QVERIFY2(bodyOf(*sheet, project).contains(word), qPrintable(where + bodyOf(*sheet, project)));
            }
        }
    }

    // A page slower than a quit may wait (a long paste): Save Version and a
    // switch wait for it, with a busy cursor meanwhile. A page slower still
    // than any wait: the version says it may lack the last words, and the
    // report that comes after the switch reaches the sheet it belongs to.
    void aSlowPageStillGivesItsWordsToTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("slowerThanTheWait");
        QTest::newRow("Save Version") << u"save version"_s << false;
        QTest::newRow("another sheet") << u"switch"_s << false;
        QTest::newRow("Save Version, past the wait") << u"save version"_s << true;
        QTest::newRow("another sheet, past the wait") << u"switch"_s << true;
    }

    void aSlowPageStillGivesItsWordsToTheCommand()
    {
        QFETCH(QString, command);
        QFETCH(bool, slowerThanTheWait);
        constexpr std::chrono::milliseconds busy{3000};
        // The waits as the program has them, or one shorter than the page is busy.
        TiptapBridge::setPageFlushWait(TiptapBridge::defaultPageFlushWait);
        TiptapBridge::setPatientFlushWait(slowerThanTheWait ? busy / 3 : TiptapBridge::defaultPatientFlushWait);
        const auto restore = qScopeGuard([] {
            TiptapBridge::setPageFlushWait(std::chrono::seconds(30));
            TiptapBridge::setPatientFlushWait(TiptapBridge::defaultPatientFlushWait);
        });
        auto running = startApp();
        QVERIFY(running->project);
        QVERIFY(running->waitForEditor());
        const SheetPtr sheet = running->shownSheet();
        const ProjectDoc& project = *running->project;
        const QString word = u"slowword"_s;
        // What the cursor shows once the command has waited a while.
        std::optional<Qt::CursorShape> cursorWhileWaiting;
        QTimer::singleShot(busy / 2, running->window, [&] {
            const QCursor* cursor = QApplication::overrideCursor();
            cursorWhileWaiting = cursor ? cursor->shape() : Qt::ArrowCursor;
        });

        typeInBusyPage(*running, word, busy);
        if (command == u"save version"_s) {
            press(*running, QKeySequence(u"Ctrl+S"_s));
            const QString notice = running->content().versionNotice()->text;
            const QString version = newestVersionText(*sheet, project);
            if (slowerThanTheWait)
                QCOMPARE(notice, u"Version Saved Without the Latest Typing"_s);
            else
                QVERIFY2(notice == u"Version Saved"_s && version.contains(word), qPrintable(notice + version));
        } else {
            const QList<SheetPtr> sheets = project.allSheets();
            const SheetPtr other = sheets.first() == sheet ? sheets.at(1) : sheets.first();
            QVERIFY(clickSheetInList(*running, *other));
            QCOMPARE(running->shownSheet(), other);
            if (!slowerThanTheWait)
                QVERIFY2(bodyOf(*sheet, project).contains(word), qPrintable(bodyOf(*sheet, project)));
            // Late or not, the words reach the sheet they were typed in, and
            // only that one.
            QVERIFY2(EventLoopWait::until([&] { return bodyOf(*sheet, project).contains(word); }, 20000),
                     qPrintable(bodyOf(*sheet, project)));
            QVERIFY2(!bodyOf(*other, project).contains(word), qPrintable(bodyOf(*other, project)));
        }
        if (!slowerThanTheWait)
            QCOMPARE(cursorWhileWaiting, std::optional(Qt::BusyCursor));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(LastWordsInAppTest)
#include "LastWordsInAppTest.moc"
