/*
 * Drives the e-book preview in a real web engine and checks what the reader would see. Some tests
 * load a reader page into a bare web view; the others click and type in the whole preview window.
 * Either way the test runs small scripts in the page, which answer with the page number, the page
 * count and the styles in force. The engine answers in its own time, so a test waits for the load
 * to finish before it questions a page. main prepares the web runtime, creates the application and
 * then runs the test slots.
 */
#include "EbookPreviewView.h"

#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "LateAnswer.h"
#include "ExportLibraryFixture.h"
#include "ReaderWebView.h"
#include "TestFiles.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A chapter long enough for several pages of a phone's screen.
QString longChapter(const QString& heading, int paragraphs = 40)
{
    // The heading goes into the markup as it stands, so it must hold no markup of its own, nor a
    // percent sign with a digit, which the second arg() would take for its own place.
    QString body = u"<h2>"_s + heading + u"</h2>"_s;
    for (int i = 0; i < paragraphs; ++i)
        body += u"<p>%1 paragraph %2: the harbour lights swung in the wind while the boats knocked "
               "against the pier and the gulls argued over the last of the nets.</p>"_s.arg(heading).arg(i);
    return body;
}

// Counts the events of the given types that reach an object.
class EventCounter : public QObject {
public:
    // The count belongs to the caller and is kept by reference, so it must outlive the counter. It
    // is raised as events arrive and can be read at any moment.
    EventCounter(QObject* watched, QList<QEvent::Type> types, int& count)
        : m_types(std::move(types)), m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_types.contains(event->type()))
            ++m_count;
        // Counting must not change what is counted: false lets the event go on to the watched
        // object.
        return false;
    }

private:
    QList<QEvent::Type> m_types;
    int& m_count;
};

WorkspacePtr workspaceWith(const ExportLibraryFixture& library, const ProjectPtr& project)
{
    WorkspacePtr workspace = Workspace::create(library.root());
    workspace->appendProject(project);
    return workspace;
}

// A preview window of a whole project, shown at the window's size, with
// defaults of its own.
struct PreviewWindow {
    // Members are set up in the order they are declared below, not as listed here. The defaults
    // need the folder to exist, and the view needs both the workspace and the defaults.
    PreviewWindow(const ExportLibraryFixture& library, const ProjectPtr& project)
        : workspace(workspaceWith(library, project))
        , defaults(folder.filePath(u"defaults.json"_s))
        , view(*workspace, EbookPreviewTarget{project->id(), std::nullopt, std::nullopt}, defaults)
    {
        view.resize(760, 980);
        view.show();
    }

    // Keep this order. Destruction runs backwards, so the view goes first, then the defaults, and
    // the folder with the defaults file in it only after them.
    WorkspacePtr workspace;
    QTemporaryDir folder;
    UserDefaults defaults;
    EbookPreviewView view;
};

// Pages count from 1. Zero in both fields means the page gave no state, because its reader was not
// there yet or the answer did not come in time.
struct ReaderState {
    int page = 0;
    int pages = 0;
};

}  // namespace

class EbookPreviewWebEngineTest : public QObject {
    Q_OBJECT

private:
    // Turns the engine's asynchronous answer into a return value by running the event loop until
    // it comes. After ten seconds it gives an invalid QVariant, which converts to 0, false or an
    // empty string, so a silent page does not hang the test.
    QVariant evaluate(QWebEngineView* view, const QString& script)
    {
        LateAnswer<QVariant> result;
        view->page()->runJavaScript(script, result.receiver());
        if (!result.waitFor(10000))
            return {};
        return *result.value();
    }

    ReaderState state(QWebEngineView* view)
    {
        // Before the page's script has set up its reader the answer is null, which becomes an
        // empty map and so a state of 0 of 0. This lets callers poll without an error in the page.
        const QVariantMap map = evaluate(view, u"window.reader ? reader.state() : null"_s).toMap();
        return {map.value(u"page"_s).toInt(), map.value(u"pages"_s).toInt()};
    }

    // Shows a reader page in a bare reader and waits for its book to be laid out.
    std::unique_ptr<ReaderWebView> readerShowing(const QList<EpubChapter>& chapters, int textSize = 100)
    {
        auto reader = std::make_unique<ReaderWebView>();
        reader->resize(700, 900);
        reader->show();
        // The spy must be there before loadPage, or a quick load could finish unseen and the wait
        // below would run its full thirty seconds.
        QSignalSpy loaded(reader.get(), &QWebEngineView::loadFinished);
        reader->loadPage(EbookPreview::readerPage({QUuid::createUuid(), u"Tales"_s, chapters}, EpubTheme::serif,
                                                  PreviewDevice::iphone, textSize));
        // A load that does not finish in time gives a null pointer, which callers must check
        // before they use the reader.
        if (!EventLoopWait::until([&] { return !loaded.isEmpty(); }, 30000))
            return nullptr;
        return reader;
    }

    void grab(QWidget* widget, const QString& name)
    {
        // The wait comes before the grab, since a web page is painted later than the widget around
        // it. The pictures are for a person to look at; no check reads them back.
        QTest::qWait(400);  // let the compositor draw the page
        widget->grab().save(u"/tmp/"_s + name);
    }

private slots:
    void readerTurnsPagesAndKeepsItsPlace()
    {
        // The middle chapter has a title but no text, as a part of a book may. It must still have
        // a place of its own that goToChapter can reach.
        const auto reader =
            readerShowing({{u"One"_s, longChapter(u"One"_s), 0}, {u"Part"_s, QString(), 0}, {u"Two"_s, longChapter(u"Two"_s), 1}});
        QVERIFY(reader);
        const ReaderState first = state(reader.get());
        QCOMPARE(first.page, 1);
        QVERIFY2(first.pages > 3, qPrintable(QString::number(first.pages)));
        QCOMPARE(evaluate(reader.get(), u"document.getElementById('footer').textContent"_s).toString(),
                 u"1 of %1"_s.arg(first.pages));

        reader->run(u"window.reader && reader.next()"_s);
        QCOMPARE(state(reader.get()).page, 2);
        // Chapters count from 0, so this book has 0, 1 and 2. A number past the end must leave the
        // reader on page 2 and not jump to either end.
        reader->run(u"window.reader && reader.goToChapter(99)"_s);
        QCOMPARE(state(reader.get()).page, 2);
        reader->run(u"window.reader && reader.goToChapter(1)"_s);
        const int partPage = state(reader.get()).page;
        // The reader stood on page 2, so a greater number shows that the jump happened. The page
        // before it, reached by prev() below, is the end of the first chapter.
        QVERIFY(partPage > 2);
        reader->run(u"window.reader && reader.prev()"_s);
        QCOMPARE(state(reader.get()).page, partPage - 1);

        // Bigger text: more pages, the reader at the same fraction of the book.
        reader->run(u"window.reader && reader.last()"_s);
        reader->run(u"window.reader && reader.setTextSize(200)"_s);
        const ReaderState bigger = state(reader.get());
        QVERIFY(bigger.pages > first.pages);
        // The last page is the whole way through the book, so it must still be the last after the
        // page count has grown. Keeping the page number instead would leave the reader somewhere
        // in the middle.
        QCOMPARE(bigger.page, bigger.pages);
        reader->run(u"window.reader && reader.first()"_s);
        reader->run(u"window.reader && reader.setDevice('ipad')"_s);
        // The first page is the other end of the same rule: none of the book is behind the reader,
        // so any new layout must leave it on page 1.
        QCOMPARE(state(reader.get()).page, 1);
        QCOMPARE(evaluate(reader.get(), u"document.getElementById('device').className"_s).toString(), u"ipad"_s);
        // No button of the toolbar offers this device. The page must still end up with a definite
        // frame width.
        reader->run(u"window.reader && reader.setDevice('watch')"_s);
        QCOMPARE(evaluate(reader.get(), u"document.getElementById('device').style.width"_s).toString(), u"421px"_s);
        reader->run(u"window.reader && reader.setTheme('body { color: rgb(1, 2, 3); }')"_s);
        // The book sits in a frame with a document of its own, so the theme is looked up there and
        // not in the page around it. The exact match shows that the new theme replaces the old one
        // and is not added to it.
        QCOMPARE(evaluate(reader.get(), u"document.getElementById('book').contentDocument"
                                        ".getElementById('theme').textContent"_s)
                     .toString(),
                 u"body { color: rgb(1, 2, 3); }"_s);
    }

    void aWheelGestureTurnsOnePage()
    {
        const auto reader = readerShowing({{u"One"_s, longChapter(u"One"_s), 0}});
        QVERIFY(reader);
        // The page's timers run on a clock the test moves, so that a slow
        // machine cannot make one gesture of two.
        evaluate(reader.get(), u"(function () {"
                               "  var now = 0, last = 0, timers = {};"
                               "  window.setTimeout = function (run, ms) { timers[++last] = {at: now + ms, run: run}; return last; };"
                               "  window.clearTimeout = function (id) { delete timers[id]; };"
                               "  window.advanceTimers = function (ms) {"
                               "    now += ms;"
                               "    Object.keys(timers).forEach(function (id) {"
                               "      var timer = timers[id];"
                               "      if (timer && timer.at <= now) { delete timers[id]; timer.run(); }"
                               "    });"
                               "  };"
                               "})()"_s);
        // All twelve events go out in one script, so the test's clock stands still between them.
        // They move far more sideways than down, as a swipe for turning pages does.
        const QString swipe = u"for (var i = 0; i < 12; i++) window.dispatchEvent("
                              "new WheelEvent('wheel', {deltaX: 25, deltaY: 3, cancelable: true}))"_s;
        // Moves the page's clock and runs the timers that have come due. The page must have the
        // replaced timer functions before its first wheel event, or that gesture would be timed by
        // the real clock.
        const auto pause = [&](int ms) { evaluate(reader.get(), u"advanceTimers(%1)"_s.arg(ms)); };
        evaluate(reader.get(), swipe);
        QCOMPARE(state(reader.get()).page, 2);
        pause(80);  // still the same gesture
        evaluate(reader.get(), swipe);
        QCOMPARE(state(reader.get()).page, 2);
        // The clock now stands at 80 + 159 = 239. A quiet time of 160 ms counted from the swipe at
        // 80 ends at 240, so the gesture is still open. Counted from the first swipe at 0 it would
        // have ended at 160, so this also checks that later events start the wait afresh.
        pause(159);  // nor is this quiet enough
        evaluate(reader.get(), swipe);
        QCOMPARE(state(reader.get()).page, 2);
        // The last swipe came at 239 and the clock moves to 399, exactly 160 later. That is enough
        // quiet, and the next swipe is a new gesture that turns to page 3.
        pause(160);
        evaluate(reader.get(), swipe);
        QCOMPARE(state(reader.get()).page, 3);
    }

    void theBookRunsNoScriptLoadsNothingAndNeverNavigates()
    {
        // A server on this machine stands for the outside world. The chapter's remote picture and
        // both links point at it, so a request from the book would show up as a connection.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
            }
        });
        const QString port = QString::number(server.serverPort());
        const QString chapter =
            u"<p id=\"text\">\"Quoted\" &amp; kept</p><script>parent.document.title = 'SCRIPTRAN'</script>"
            "<img src=\"x\" onerror=\"parent.document.title = 'ERRORRAN'\">"
            "<img src=\"http://127.0.0.1:%1/a.png\">"
            "<a id=\"away\" href=\"http://127.0.0.1:%1/away\">away</a>"
            "<a id=\"blank\" target=\"_blank\" href=\"http://127.0.0.1:%1/blank\">blank</a>"_s.arg(port);
        // The chapter tries each way out at once: a script, an error handler on a broken picture,
        // a remote picture and two links. Both pieces of script would write to the title of the
        // page around the book, where the test can see it.
        const auto reader = readerShowing({{u"One"_s, chapter, 0}});
        QVERIFY(reader);
        const QString book = u"document.getElementById('book').contentDocument"_s;
        // Quotes and ampersands must survive the trip of the chapter through the reader page
        // unchanged.
        QCOMPARE(evaluate(reader.get(), book + u".getElementById('text').textContent"_s).toString(),
                 u"\"Quoted\" & kept"_s);

        // The clicks are sent from the page around the book, since the book can run no script. One
        // link would replace the book in its frame, the other would open a new window.
        evaluate(reader.get(), book + u".getElementById('away').click()"_s);
        evaluate(reader.get(), book + u".getElementById('blank').click()"_s);
        QTest::qWait(400);  // a navigation or late load would have reached the server by now
        QCOMPARE(connections, 0);
        QCOMPARE(evaluate(reader.get(), u"document.title"_s).toString(), QString());
        // The paragraph is still in the frame, so the click on the link has not replaced the book
        // with another document.
        QCOMPARE(evaluate(reader.get(), book + u".getElementById('text') !== null"_s).toBool(), true);
        QCOMPARE(state(reader.get()).page, 1);
    }

    void aBookOverTwoMegabytesLoads()
    {
        // Three million characters in one picture take the page past the 2 MB that
        // QWebEngineView::setHtml can show.
        const QString picture = u"<p><img src=\"data:image/png;base64,"_s + QString(3'000'000, u'A') + u"\"></p>"_s;
        const auto reader = readerShowing({{u"Photos"_s, picture + longChapter(u"After"_s, 5), 0}});
        QVERIFY(reader);
        // The picture's paragraph and the five of the chapter make six. The text comes after the
        // picture, so a page cut short would lack it.
        QCOMPARE(evaluate(reader.get(), u"document.getElementById('book').contentDocument"
                                        ".querySelectorAll('p').length"_s)
                     .toInt(),
                 6);
    }

    // A click on "Bigger Text", "Smaller Text" or a device sends the page one
    // call that lays the book out again where the reader is: no new page,
    // nothing rebuilt for the book, however long, on the window's side.
    void aTextSizeClickSendsOneCallAndRebuildsNothing()
    {
        ExportLibraryFixture library;
        QList<BinderItem> chapters;
        for (int i = 1; i <= 12; ++i)
            chapters.append(BinderItem(library.sheet(u"Chapter %1"_s.arg(i), longChapter(u"Chapter %1"_s.arg(i), 8))));
        PreviewWindow window(library,
                             library.project(u"Harbour Tales"_s, {BinderItem(library.group(u"Part One"_s, chapters))}));
        EbookPreviewView& view = window.view;
        UserDefaults& defaults = window.defaults;
        // The window has no reader at first, so the pointer is taken only once there is one.
        QVERIFY(EventLoopWait::until([&] { return view.reader() != nullptr; }, 30000));
        ReaderWebView* reader = view.reader();
        // Loads started, and finished with the book laid out.
        QSignalSpy loads(reader, &QWebEngineView::loadStarted);
        QSignalSpy loaded(reader, &QWebEngineView::loadFinished);
        QVERIFY(EventLoopWait::until([&] { return !loaded.isEmpty(); }, 30000));
        QVERIFY(state(reader).pages > 3);
        // From here on the spies count only what the clicks below cause, not the first load.
        loads.clear();
        loaded.clear();

        // The page counts the calls that lay the book out again.
        evaluate(reader, u"window.layouts = 0;"
                         "['setTextSize', 'setDevice', 'setTheme'].forEach(function (name) {"
                         "  var call = reader[name];"
                         "  reader[name] = function (value) { window.layouts++; return call(value); };"
                         "})"_s);
        QMenu* contents = view.findChild<QToolButton*>(u"contents"_s)->menu();
        // One entry for the part and one for each of its twelve chapters.
        QCOMPARE(contents->actions().size(), 13);
        const QList<QAction*> entries = contents->actions();
        int menuChanges = 0;
        // Watching the events also catches a menu that is emptied and filled again with the same
        // entries, which a look at its size would miss.
        EventCounter counter(contents, {QEvent::ActionAdded, QEvent::ActionRemoved}, menuChanges);

        // Entry 0 is the part, so entry 6 is Chapter 6. The reader has to stand inside the book
        // here: at page 1 a layout that lost the place would look the same as one that kept it.
        contents->actions().at(6)->trigger();
        const ReaderState before = state(reader);
        QVERIFY(before.page > 1);

        // The toolbar's buttons by their text; a device change goes the same road.
        QHash<QString, QToolButton*> buttons;
        // Some buttons take their text from an action, others have their own, so both are looked
        // up. The text becomes the key by which the steps below find their button.
        for (QToolButton* button : view.findChildren<QToolButton*>())
            buttons.insert(button->defaultAction() ? button->defaultAction()->text() : button->text(), button);
        struct Case {
            QString button;
            int textSize;
        };
        const QString fontSize =
            u"document.getElementById('book').contentDocument.documentElement.style.fontSize"_s;
        int layouts = 0;
        // The size starts at 100 percent and moves by 10: 110, 120, then the device change leaves
        // it at 120, and one step down gives 110. The device step shows that the two settings do
        // not disturb each other.
        for (const Case& step : {Case{u"Bigger Text"_s, 110}, Case{u"Bigger Text"_s, 120}, Case{u"iPad"_s, 120},
                                 Case{u"Smaller Text"_s, 110}}) {
            QToolButton* button = buttons.value(step.button);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            ++layouts;
            // The click reaches the page later, so the test waits for the count. A click that sent
            // two calls would put the count ahead of the number expected here or at the check
            // after the loop.
            QVERIFY(EventLoopWait::until(
                [&] { return evaluate(reader, u"window.layouts"_s).toInt() == layouts; }, 10000));
            QCOMPARE(evaluate(reader, fontSize).toString(), u"%1%"_s.arg(step.textSize));
            // The new size is also stored in the window's defaults, as a plain number without the
            // percent sign.
            QCOMPARE(defaults.integerValue(u"ebook_preview_text_size"_s), qint64(step.textSize));
        }
        QTest::qWait(200);  // a late load or call would have come by now
        QCOMPARE(evaluate(reader, u"window.layouts"_s).toInt(), 4);
        QCOMPARE(evaluate(reader, u"document.getElementById('device').className"_s).toString(), u"ipad"_s);
        QCOMPARE(loads.size(), 0);
        // The same pointer as before the clicks: the web view itself was kept as well as its page.
        QCOMPARE(view.reader(), reader);
        // The Contents menu keeps its entries: they are the book's, which did not change.
        QCOMPARE(menuChanges, 0);
        // The lists hold pointers, so this asks for the very same actions in the same order, not
        // just equal texts.
        QCOMPARE(contents->actions(), entries);
        QCOMPARE(contents->actions().at(1)->text(), u"      Chapter 1"_s);
        // The reader stays about where it was in the book (each layout rounds
        // to a whole page).
        const ReaderState after = state(reader);
        // The first page gives 0 and the last gives 1; page 6 of 21 gives 5 / 20 = 0.25. Page
        // numbers alone cannot be compared, since the page count changes with the text size and
        // the device.
        const auto fraction = [](ReaderState at) { return double(at.page - 1) / (at.pages - 1); };
        QVERIFY2(std::abs(fraction(after) - fraction(before)) < 0.1,
                 qPrintable(u"%1 of %2, then %3 of %4"_s.arg(before.page)
                                .arg(before.pages)
                                .arg(after.page)
                                .arg(after.pages)));

        // A new book brings its own entries.
        view.reloadAction()->trigger();
        // The spy was cleared before the clicks and no load came since, so a signal here belongs
        // to the reload.
        QVERIFY(EventLoopWait::until([&] { return !loaded.isEmpty(); }, 30000));
        QCOMPARE(loads.size(), 1);
        QVERIFY(menuChanges > 0);
        QCOMPARE(contents->actions().size(), 13);
        const ReaderState reloadedState = state(reader);
        QCOMPARE(reloadedState.page, 1);
        QVERIFY(reloadedState.pages > 3);
        // The new entries must lead into the new book: from page 1 the jump to Chapter 6 has to
        // move the reader on.
        contents->actions().at(6)->trigger();
        QVERIFY(EventLoopWait::until([&] { return state(reader).page > 1; }, 10000));
    }

    void theWindowDrivesThePage()
    {
        ExportLibraryFixture library;
        const SheetPtr one = library.sheet(u"One"_s, longChapter(u"One"_s));
        const SheetPtr two = library.sheet(u"Two"_s, longChapter(u"Two"_s));
        const GroupPtr part = library.group(u"Part Two"_s, {BinderItem(two)});
        // One sheet stands at the top level and one inside a group, so the contents below hold
        // both plain and indented entries.
        const ProjectPtr novel = library.project(u"Harbour Tales"_s, {BinderItem(one), BinderItem(part)});
        PreviewWindow window(library, novel);
        EbookPreviewView& view = window.view;
        const WorkspacePtr& workspace = window.workspace;
        // The book is built on a worker.
        QVERIFY(EventLoopWait::until([&] { return !view.model().isBuilding(); }, 30000));
        QCOMPARE(view.windowTitle(), u"Harbour Tales — eBook Preview"_s);
        QVERIFY(view.minimumSize() == QSize(460, 560));
        QVERIFY(EventLoopWait::until([&] { return view.reader() != nullptr; }, 30000));
        ReaderWebView* reader = view.reader();
        // This spy counts finished loads and is not cleared, so the checks below expect 1 after
        // the first load and 2 after the reload.
        QSignalSpy loads(reader, &QWebEngineView::loadFinished);
        QVERIFY(EventLoopWait::until([&] { return !loads.isEmpty(); }, 30000));
        QVERIFY(state(reader).pages > 3);
        grab(&view, u"ebook-preview-iphone.png"_s);

        // One Right press turns one page, whether the page or the window has the focus.
        reader->setFocus();
        QVERIFY(EventLoopWait::until([&] { return QApplication::focusWidget() != nullptr; }, 2000));
        // The key goes to the widget that really has the focus, which may be one the web engine
        // keeps inside the view and not the view itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // The key reaches the page's script through the web engine, in its own time.
        QVERIFY(EventLoopWait::until([&] { return state(reader).page == 2; }, 5000));
        // Both the window's shortcut and the page's script could take the key. The wait leaves
        // time for a second turn to show before the page number is checked again.
        QTest::qWait(300);
        QCOMPARE(state(reader).page, 2);
        view.nextPageAction()->trigger();
        QCOMPARE(state(reader).page, 3);
        view.previousPageAction()->trigger();
        QCOMPARE(state(reader).page, 2);

        // A device or text-size change keeps the book and the place.
        view.model().setDevice(PreviewDevice::ereader);
        view.model().makeTextBigger();
        QTest::qWait(200);
        // Still the one load from the start: both changes went to the page that was already there.
        QCOMPARE(loads.size(), 1);
        QCOMPARE(evaluate(reader, u"document.getElementById('device').className"_s).toString(), u"ereader"_s);
        QCOMPARE(evaluate(reader, u"document.getElementById('book').contentDocument.documentElement.style.fontSize"_s)
                     .toString(),
                 u"110%"_s);
        QVERIFY(state(reader).page > 1);
        grab(&view, u"ebook-preview-ereader.png"_s);

        // Reload always loads a new page, at its start.
        view.reloadAction()->trigger();
        QVERIFY(EventLoopWait::until([&] { return loads.size() == 2; }, 30000));
        QCOMPARE(state(reader).page, 1);

        // The contents lead to a chapter.
        auto* contents = view.findChild<QToolButton*>(u"contents"_s);
        QCOMPARE(contents->text(), u"Contents"_s);
        QCOMPARE(contents->menu()->actions().size(), 3);
        QCOMPARE(contents->menu()->actions().at(0)->text(), u"One"_s);
        QCOMPARE(contents->menu()->actions().at(2)->text(), u"      Two"_s);
        // Entry 1 is the part, which follows the whole first chapter. The reload had put the
        // reader on page 1, so a page past 2 comes from this jump.
        contents->menu()->actions().at(1)->trigger();
        QVERIFY(state(reader).page > 2);

        // The toolbar's labels, help and keys.
        QCOMPARE(contents->toolTip(), u"Go to a chapter"_s);
        QStringList devices;
        // Only the device buttons belong to a button group, which tells them apart from the other
        // tool buttons.
        for (QToolButton* button : view.findChildren<QToolButton*>())
            if (button->group())
                devices.append(button->text());
        QCOMPARE(devices, (QStringList{u"iPhone"_s, u"iPad"_s, u"E-Reader"_s}));
        auto* theme = view.findChild<QComboBox*>();
        QCOMPARE(theme->toolTip(), u"EPUB theme (also used when you export)"_s);
        QCOMPARE(theme->itemText(1), u"Sans"_s);
        QCOMPARE(view.reloadAction()->toolTip(), u"Show the latest text (Ctrl+R)"_s);
        QCOMPARE(view.reloadAction()->shortcut(), QKeySequence(u"Ctrl+R"_s));
        QCOMPARE(view.nextPageAction()->shortcut(), QKeySequence(Qt::Key_Right));
        QCOMPARE(view.previousPageAction()->text(), u"Previous Page"_s);

        // The book gone: nothing to preview, the page buttons do nothing.
        workspace->setProjects({});
        view.reloadAction()->trigger();
        // Checked at once, without a wait: with no project to build from, the window must be empty
        // by the time the action returns.
        QCOMPARE(view.windowTitle(), u"eBook Preview"_s);
        QVERIFY(!contents->isEnabled());
        view.nextPageAction()->trigger();
        grab(&view, u"ebook-preview-nothing.png"_s);
        // Calls sent after the web view is gone do nothing.
        delete view.reader();
        workspace->appendProject(novel);
        view.reloadAction()->trigger();
        // The old reader was deleted, so the window has to make a new one when the book is back.
        QVERIFY(EventLoopWait::until([&] { return view.reader() != nullptr; }, 30000));
        // The window lives on without its web view here. The page action and the device change
        // that follow must find the reader gone and not use the old pointer.
        delete view.reader();
        view.nextPageAction()->trigger();
        view.model().setDevice(PreviewDevice::iphone);
    }
};

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    EbookPreviewWebEngineTest test;
    // The result is the number of failed tests, so the process ends with 0 only if none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "EbookPreviewWebEngineTest.moc"
