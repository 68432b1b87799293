#include "LastWordsRunning.h"

#include "BackupsFolder.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "EditorWebRuntime.h"
#include "EditorPageProbe.h"
#include "PrivateHome.h"
#include "QuitCoordinator.h"
#include "SheetCreation.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SnapshotFiles.h"
#include "StrictUtf8.h"
#include "UserDefaults.h"
#include "WritersWalk.h"
#include "ZipReader.h"

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace LastWords {

namespace {

QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

}  // namespace

void prepareProcess()
{
    usePrivateHome(home().path());
    EditorWebRuntime::prepareProcess();
}

void setDefaults()
{
    UserDefaults::standard().setValue(u"onboarding_completed"_s, true);
    UserDefaults::standard().setValue(u"whats_new_version"_s, u"1.0.4"_s);
    UserDefaults::standard().setValue(u"auto_name_sheets"_s, false);
    UserDefaults::standard().setValue(u"backups_enabled"_s, true);
}

QString bodyOf(const SheetRef& sheet, const ProjectDoc& project)
{
    return stripMetaTags(StrictUtf8::readFile(sheetFileURL(sheet, project)).value_or(u"(unreadable)"_s));
}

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
static void typeInPage(const RunningApp& running, const QString& word)
{
    running.editor()->webView()->page()->runJavaScript(
        uR"((() => {
            const editor = document.querySelector('.ProseMirror').editor;
            editor.commands.insertContentAt(editor.state.doc.content.size - 1, ' %1');
        })())"_s.arg(word));
}

// Types as the writer does: key events into the web view's widget for keys,
// in this turn of the event loop; the page has the keyboard.
static void typeAsKeys(const RunningApp& running, const QString& word)
{
    QTest::keyClicks(running.editor()->webView()->focusProxy(), u" "_s + word);
}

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
bool clickSheetInList(const RunningApp& running, const SheetRef& sheet, Qt::KeyboardModifiers modifiers)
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
    // The window shows the two selected before the writer right-clicks one:
    // the menu below opens by an event of its own, which a right-click held
    // meanwhile would follow, where a writer's right-click opens it.
    if (!EventLoopWait::until([&] { return !running.content().flushQueue().isBusy(); }, readyTimeoutMs))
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

void quitRounds(int road, Typing typing)
{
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

}  // namespace LastWords
