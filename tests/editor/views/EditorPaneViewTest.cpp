// The editor pane with the real web view: what is typed reaches the sheet's
// file, a new revision reloads the page, a fast switch loses nothing, and
// the page's requests open the pane's dialogs. Runs in the web-view test's
// process (see its main).
#include "AnnotationSheet.h"
#include "DocumentInspector.h"
#include "EditorController.h"
#include "EditorPageProbe.h"
#include "EditorPathBar.h"
#include "EditorSettings.h"
#include "EditorToolbar.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "InspectorRowButton.h"
#include "LinkSheet.h"
#include "NotesEditor.h"
#include "core/RecordingScriptSink.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "StrictUtf8.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "WindowContext.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtMath>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An upper limit, not a delay: it covers only the page's first coming up, which is far slower than
// the steps after it; those get 5000 ms.
constexpr int readyTimeoutMs = 30000;

// Runs the bridge's scripts in the page, counting the documents among them.
class DocumentCountingSink final : public ScriptSink {
public:
    explicit DocumentCountingSink(QWebEnginePage* page)
        : ScriptSink(page)
        , m_page(page)
    {
    }
    void evaluate(const QString& script) override
    {
        // The command is read back out of the script, and only "setContent" counts as a document.
        // Counting happens here, before the page has run anything, so a test can compare the
        // number as soon as the bridge has sent.
        if (RecordingScriptSink::command(script).value(u"type"_s) == u"setContent"_s)
            ++documentsSent;
        // Each script still goes to the page, counted or not, so the editor goes on working while
        // the sink is in place.
        m_page->runJavaScript(script);
    }
    int documentsSent = 0;

private:
    // Used for each script, so the page must live as long as scripts are sent through this sink.
    QWebEnginePage* m_page;
};

// Where an element of the page lies in the view; empty while it is not shown.
QRect pageRect(QWebEnginePage* page, const QString& selector)
{
    // The selector is pasted in as a JavaScript expression, so callers bring its quotes along:
    // u"'.find-bar'"_s. A null offsetParent usually means "not shown", but a fixed element has
    // none either, hence the second test. A fixed element that is hidden gets past it with a box
    // of zeros, which ends as an empty rectangle below.
    const QVariantList box = evaluate(page, uR"((function () {
        const element = document.querySelector(%1);
        if (!element || element.offsetParent === null && getComputedStyle(element).position !== 'fixed') return [];
        const r = element.getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom]; })())"_s.arg(selector)).toList();
    // The script answers with an empty list for a missing or hidden element; a script that failed
    // gives no list of four either.
    if (box.size() != 4)
        return {};
    // Rounded outwards, so that a partly covered pixel counts as covered. QRect's second corner
    // lies inside the rectangle, hence the -1: from 10.4 to 20.2 gives the pixels 10 to 20, a
    // width of 11.
    return QRect(QPoint(qFloor(box[0].toDouble()), qFloor(box[1].toDouble())),
                 QPoint(qCeil(box[2].toDouble()) - 1, qCeil(box[3].toDouble()) - 1));
}

// A widget's place in the web view's coordinates, which are the page's.
QRect placeInView(const QWidget* widget, const QWidget* view)
{
    // Goes by way of the screen because the widget need not be a child of the view. A widget above
    // the view gets a negative y, which the word count's test relies on.
    return QRect(view->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
}

QString describe(const QRect& rect)
{
    // For failure messages: a label 80 wide and 20 high, just above the page, reads "10,-20
    // 80x20".
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The pane widths the writer meets: the whole window, and the column left
// beside the inspector.
void addPaneWidths()
{
    // The names and types must match the QFETCH lines of the tests that use these rows. The width
    // is that of the whole pane, so with the inspector on, the editor gets only what the inspector
    // leaves.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inspector");
    QTest::newRow("wide pane") << 800 << false;
    QTest::newRow("beside the inspector") << 800 << true;
    QTest::newRow("narrow pane beside the inspector") << 560 << true;
    QTest::newRow("cramped pane beside the inspector") << 440 << true;
}

}  // namespace

// Opens real editor panes on a throwaway project and checks them from both ends: what the page
// shows and what the files on disk hold. A test adds its sheets, opens a pane and, if it types
// into the page, first waits until the page is ready, shows the text and has the keyboard. The
// defaults, controller, settings and project are made anew for each test, while the folder, the
// outer window and its context serve the whole run.
class EditorPaneViewTest : public QObject {
    Q_OBJECT

private:
    SheetPtr addSheet(const QString& title, const QString& html)
    {
        // The title also gives the file name, so the sheets of one test need different titles.
        SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                           .title = title,
                                           .fileName = title + u".html"_s,
                                           .wordCount = countWords(html)});
        // A failed write only warns: the sheet is still added and returned, so it is the test's
        // later checks that fail.
        if (!writeSheetFiles(*sheet, *m_project, html, QString()))
            qWarning("could not write the sheet");
        m_project->appendItem(BinderItem(sheet));
        return sheet;
    }
    static qint64 countWords(const QString& html)
    {
        // Each tag becomes a space, not nothing, so that words in neighbouring paragraphs stay
        // apart: "<p>Alpha</p><p>Beta</p>" counts 2. The empty pieces between spaces are dropped.
        // The copy is needed because replace() changes the string it is called on.
        return QString(html).replace(QRegularExpression(u"<[^>]+>"_s), u" "_s).split(u' ', Qt::SkipEmptyParts).size();
    }
    QString bodyOf(const SheetPtr& sheet) const
    {
        // Without the meta tags the file can be compared with plain paragraphs. A file that cannot
        // be read gives "(unreadable)", so it cannot be mistaken for an empty sheet.
        return stripMetaTags(StrictUtf8::readFile(sheetFileURL(*sheet, *m_project)).value_or(u"(unreadable)"_s));
    }
    std::unique_ptr<EditorView> openPane(const SheetPtr& sheet, const EditorView::Tips& tips = {})
    {
        // The controller and settings are handed over as bare pointers, so the pane must be gone
        // before cleanup() destroys them. Tests hold it in a local variable, which sees to that
        // even when a check fails and returns early.
        EditorView::Environment environment;
        environment.tips = tips;
        environment.controller = m_controller.get();
        environment.settings = m_settings.get();
        m_context->showIndexCards = [this](const ProjectPtr&, const GroupPtr& group) { m_shownCards.append(group); };
        // A window of its own, under the window that holds the context.
        auto view = std::make_unique<EditorView>(sheet, m_project, environment, &m_window);
        // Must come before show(): changing a widget's window flags hides it.
        view->setWindowFlag(Qt::Window);
        view->resize(800, 600);
        view->show();
        return view;
    }
    static bool waitUntilShown(EditorView& view, const QString& html)
    {
        TiptapBridge* bridge = view.webView()->bridge();
        // The three waits build on each other: a page that is not ready has no document to
        // compare, and keys sent before the page has the keyboard would miss the text.
        if (!EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, readyTimeoutMs)) {
            qWarning("the page did not become ready");
            return false;
        }
        // Compared letter for letter with the page's own HTML, so the expected text must be in the
        // form the editor gives back: an empty sheet is "<p></p>", not an empty string.
        if (!EventLoopWait::until([&] { return documentHtmlOf(bridge) == html; }, 5000)) {
            qWarning("the page shows %s", qPrintable(documentHtmlOf(bridge)));
            return false;
        }
        if (!waitForEditorFocus(view.webView()->page(), 5000)) {
            qWarning("the keyboard is not in the page: %s, window active %d, focus widget %s",
                     qPrintable(evaluate(view.webView()->page(), u"document.activeElement && document.activeElement.className"_s).toString()),
                     int(view.isActiveWindow()), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
            return false;
        }
        return true;
    }
    static void typeAtEnd(EditorView& view, const QString& text)
    {
        TiptapBridge* bridge = view.webView()->bridge();
        // A position far beyond the end of the short sheets this is used with; the tests count on
        // the cursor landing after the last letter, so that "Hello" and " world" make one
        // paragraph.
        bridge->send({{u"type"_s, u"reveal"_s}, {u"from"_s, 10000}, {u"to"_s, 10000}});
        // The value is of no interest. Asking for it waits for the page, which runs its scripts in
        // order, so the cursor has been moved before the first key arrives.
        evaluate(view.webView()->page(), u"0"_s);
        // The web view does not handle keys itself; the widget it names as focus proxy does.
        QTest::keyClicks(view.webView()->focusProxy(), text);
    }

    // Kept for the whole run and deleted with the test object; init() gives each test a project
    // folder of its own inside it.
    QTemporaryDir m_folder;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<EditorController> m_controller;
    std::unique_ptr<EditorSettings> m_settings;
    ProjectPtr m_project;
    // What the context's showIndexCards was called with, in order; a null entry stands for the
    // project itself.
    QList<GroupPtr> m_shownCards;
    QWidget m_window;
    // Must stay declared after m_window: members are initialized in the order of their
    // declaration, and the context is built on the finished window.
    WindowContext* m_context = new WindowContext(&m_window);

private slots:
    void init()
    {
        m_defaults = std::make_unique<UserDefaults>(m_folder.filePath(u"defaults.json"_s));
        // Set before the controller and the settings are constructed, so that whatever they look
        // up in the standard defaults comes from the test's file and not from the user's.
        UserDefaults::setStandard(m_defaults.get());
        m_defaults->setValue(u"auto_name_sheets"_s, false);
        m_controller = std::make_unique<EditorController>();
        m_settings = std::make_unique<EditorSettings>();
        // A new id in the name keeps a test from finding the sheets of an earlier one. mkpath
        // below also creates the missing parents.
        const QString folder = m_folder.filePath(u"Library/Novel %1"_s.arg(QUuid::createUuid().toString()));
        QDir().mkpath(folder + u"/sheets"_s);
        m_project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder, .title = u"Novel"_s,
                                        .statuses = defaultStatuses()});
        m_shownCards.clear();
    }
    void cleanup()
    {
        // Taken down in the reverse order of init(). The standard defaults are unset before the
        // object behind them is destroyed; otherwise the global pointer would be left dangling
        // until the next init().
        m_project.reset();
        m_settings.reset();
        m_controller.reset();
        UserDefaults::setStandard(nullptr);
        m_defaults.reset();
    }

    void typingIsSavedAndOnlyANewRevisionReloadsThePage();
    void noReloadEmptiesTheSheet();
    void switchingSheetsRightAfterTypingKeepsTheWords();
    void thePagesRequestsOpenTheDialogsAndTheHint();
    void theNoticesShowWhileTheSheetCannotBeSaved();
    void theToolbarFollowsTheSheetAndTheWindow();
    void theInspectorStandsBesideTheEditor();
    // Qt Test finds the rows by the suffix _data and runs the test of the same name once for each,
    // with init() and cleanup() around every row.
    void theWordCountShowsWholeAndUncovered_data();
    void theWordCountShowsWholeAndUncovered();
    void theFindBarHasAPlaceOfItsOwn_data();
    void theFindBarHasAPlaceOfItsOwn();
};

// Tells two kinds of change apart by counting the documents sent: words typed in the page are
// saved without coming back to it, while a raised revision sends the sheet again. Then a change of
// setting replaces the whole web view.
void EditorPaneViewTest::typingIsSavedAndOnlyANewRevisionReloadsThePage()
{
    const SheetPtr sheet = addSheet(u"Chapter"_s, u"<p>Hello</p>"_s);
    auto view = openPane(sheet);
    TiptapBridge* bridge = view->webView()->bridge();
    QCOMPARE(m_controller->activeBridge(), bridge);
    QVERIFY(waitUntilShown(*view, u"<p>Hello</p>"_s));
    QTRY_COMPARE_WITH_TIMEOUT(view->wordCountLabelText(), u"1 Word"_s, 5000);

    // From here on, count the documents sent to the page.
    auto* counting = new DocumentCountingSink(view->webView()->page());
    // Swapped in only after the sheet is shown, so the document sent on opening is not counted.
    bridge->setScriptSink(counting);

    typeAtEnd(*view, u" world"_s);
    QTRY_COMPARE_WITH_TIMEOUT(bodyOf(sheet), u"<p>Hello world</p>"_s, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sheet->wordCount(), 2, 5000);  // counted on the pane's worker
    QTRY_COMPARE_WITH_TIMEOUT(view->wordCountLabelText(), u"2 Words"_s, 5000);
    // The save of typed words must not return as a new document, which would replace the text
    // under the writer's hands.
    QCOMPARE(counting->documentsSent, 0);

    // A rewrite from outside the editor raises the revision: the page reloads.
    QVERIFY(writeSheetFiles(*sheet, *m_project, u"<p>Restored text</p>"_s, QString()));
    // Writing the file does not by itself tell the pane; the raised revision does.
    sheet->raiseContentRevision();
    // Compared without waiting, because the document is sent before raiseContentRevision returns.
    // That the page shows it takes longer, so the next line waits.
    QCOMPARE(counting->documentsSent, 1);
    QTRY_COMPARE_WITH_TIMEOUT(documentHtmlOf(bridge), u"<p>Restored text</p>"_s, 5000);

    // Writing tools are chosen when a web view is made: a new one shows the sheet anew.
    const TiptapWebView* before = view->webView();
    // Negating the present value makes this a change whatever the default is. The web view is
    // replaced, so the earlier bridge and sink must not be used from here on, and "before" serves
    // only to compare addresses.
    m_settings->setAllowsWritingTools(!m_settings->allowsWritingTools());
    QVERIFY(view->webView() != before);
    QVERIFY(waitUntilShown(*view, u"<p>Restored text</p>"_s));
    QCOMPARE(m_controller->activeBridge(), view->webView()->bridge());
}

void EditorPaneViewTest::noReloadEmptiesTheSheet()
{
    const SheetPtr sheet = addSheet(u"Chapter"_s, u"<p>Hello</p>"_s);
    auto view = openPane(sheet);
    QVERIFY(waitUntilShown(*view, u"<p>Hello</p>"_s));
    QWebEnginePage* page = view->webView()->page();

    // By script and by the engine's own action: neither may bring up an
    // empty page whose first report would overwrite the sheet.
    evaluate(page, u"location.reload(); 0"_s);
    page->triggerAction(QWebEnginePage::Reload);
    // A fixed wait, since a reload that is refused gives nothing to wait for. It leaves time for a
    // page that did reload to come up empty.
    QTest::qWait(500);
    typeAtEnd(*view, u" world"_s);
    // Both words in the file show that the page kept its text; typed into an empty page, the sheet
    // would have been saved with "world" alone.
    QTRY_COMPARE_WITH_TIMEOUT(bodyOf(sheet), u"<p>Hello world</p>"_s, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sheet->wordCount(), 2, 5000);  // counted on the pane's worker
}

void EditorPaneViewTest::switchingSheetsRightAfterTypingKeepsTheWords()
{
    const SheetPtr first = addSheet(u"First"_s, u"<p>Alpha</p>"_s);
    const SheetPtr second = addSheet(u"Second"_s, u"<p>Beta</p>"_s);
    auto view = openPane(first);
    QVERIFY(waitUntilShown(*view, u"<p>Alpha</p>"_s));
    TiptapBridge* firstBridge = view->webView()->bridge();
    // The saves are spaced far apart here: the first key's report is saved,
    // the later ones wait.
    TiptapBridge::setWriteSpacing(std::chrono::minutes(1));
    // The spacing is shared by all bridges, so it has to be put back even if a check below returns
    // early.
    const auto restore = qScopeGuard([] { TiptapBridge::setWriteSpacing(TiptapBridge::defaultWriteSpacing); });

    typeAtEnd(*view, u" more words"_s);
    // The page has reported the last key, and the report still waits for
    // its save when another sheet is chosen: the first pane goes, and the
    // words are in the sheet as it goes, however long that takes.
    QVERIFY(EventLoopWait::until([firstBridge] { return firstBridge->latestHtml() == u"<p>Alpha more words</p>"_s; }, 5000));
    // Makes sure the test tests something: with no save outstanding, the words would be in the
    // file whatever the pane did on closing.
    QVERIFY(firstBridge->hasPendingChange());
    // Destroys the pane, and firstBridge with it, before the next one is made. The words are
    // written during the destruction, so the file and the count of 3 are compared below without
    // waiting.
    view.reset();
    view = openPane(second);
    QCOMPARE(bodyOf(first), u"<p>Alpha more words</p>"_s);
    QCOMPARE(first->wordCount(), 3);
    // Put back here, ahead of the scope guard, because the wait below is as long as the spacing
    // and would otherwise take a minute.
    TiptapBridge::setWriteSpacing(TiptapBridge::defaultWriteSpacing);

    QVERIFY(waitUntilShown(*view, u"<p>Beta</p>"_s));
    // Long enough for any late save to happen; the next two checks then show that neither sheet
    // received the other's words.
    QTest::qWait(int(TiptapBridge::writeSpacing().count()) + 200);
    QCOMPARE(bodyOf(second), u"<p>Beta</p>"_s);
    QCOMPARE(bodyOf(first), u"<p>Alpha more words</p>"_s);
    // The older pane's release came after the newer pane took over.
    QCOMPARE(m_controller->activeBridge(), view->webView()->bridge());
    QVERIFY(m_controller->hasActiveEditor());
}

void EditorPaneViewTest::thePagesRequestsOpenTheDialogsAndTheHint()
{
    const SheetPtr sheet = addSheet(u"Chapter"_s, u"<p>Hello</p>"_s);
    int tipsRetired = 0;
    EditorView::Tips tips;
    // Stands in for the real tip: the pane supplies the parent and the action, and a click runs
    // that action. With the tip as the connection's context, the connection ends when the tip is
    // deleted.
    tips.typewriterTipView = [](QWidget* parent, std::function<void()> turnOn) {
        auto* tip = new QPushButton(u"Turn On Typewriter Mode"_s, parent);
        QObject::connect(tip, &QPushButton::clicked, tip, turnOn);
        return tip;
    };
    tips.invalidateTypewriterTip = [&] { ++tipsRetired; };
    // The mode has to start off, or the click on the tip at the end would change nothing.
    m_settings->setTypewriter(false);
    auto view = openPane(sheet, tips);
    TiptapBridge* bridge = view->webView()->bridge();

    // The signals are emitted directly on the bridge in the page's place, so this test need not
    // wait for the page. An annotation request with an empty text brings the hint, one with "why"
    // brings the dialog; a link request opens its dialog even with an empty text.
    emit bridge->annotationRequested({QUuid::createUuid(), QString(), false});
    QMessageBox* hint = view->findChild<QMessageBox*>();
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->windowTitle(), u"Select Some Text First"_s);
    QCOMPARE(hint->text(), u"Select Some Text First"_s);
    QCOMPARE(hint->informativeText(),
             u"An annotation is a note attached to text. Select the words you want to annotate, then choose "
             u"Insert \u25B8 Annotation\u2026 again."_s);
    QCOMPARE(hint->buttons().size(), 1);
    QCOMPARE(hint->buttons().first()->text(), u"OK"_s);
    QCOMPARE(hint->buttonRole(hint->buttons().first()), QMessageBox::RejectRole);
    hint->buttons().first()->click();
    // Closing the box must also clear the pane's own state. The same is checked after each dialog
    // below, where the stored request has to be gone.
    QVERIFY(!view->pane().showsSelectTextHint());

    emit bridge->annotationRequested({QUuid::createUuid(), u"why"_s, false});
    auto* annotation = view->findChild<AnnotationSheet*>();
    QVERIFY(annotation && annotation->isVisible());
    annotation->reject();
    QVERIFY(!view->pane().annotationRequest());

    emit bridge->linkRequested({QUuid::createUuid(), QString(), false});
    auto* link = view->findChild<LinkSheet*>();
    QVERIFY(link && link->isVisible());
    link->reject();
    QVERIFY(!view->pane().linkRequest());

    // The path bar's project entry shows the project's cards.
    const QList<QToolButton*> entries = view->pathBar()->findChildren<QToolButton*>();
    // Checked first because first() may not be called on an empty list.
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.first()->text(), u"Novel"_s);
    QCOMPARE(entries.first()->toolTip(), u"Novel \u2014 Show as Index Cards"_s);
    entries.first()->click();
    // A list with one null entry, not an empty list: the callback ran exactly once, for the
    // project rather than a group.
    QTRY_COMPARE(m_shownCards, QList<GroupPtr>{nullptr});

    // The typewriter tip's action turns the mode on, which retires the tip.
    QPushButton* tip = nullptr;
    // The tip is an ordinary push button among the pane's others, so it is found by its text.
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->text() == u"Turn On Typewriter Mode"_s)
            tip = button;
    }
    QVERIFY(tip);
    tip->click();
    QVERIFY(m_settings->typewriter());
    // Exactly once, even though both the click and the change of the setting could be a reason to
    // retire it.
    QCOMPARE(tipsRetired, 1);
}

void EditorPaneViewTest::theNoticesShowWhileTheSheetCannotBeSaved()
{
    const SheetPtr sheet = addSheet(u"Chapter"_s, u"<p>Hello</p>"_s);
    const QString sheets = m_project->folderURL() + u"/sheets"_s;
    auto view = openPane(sheet);
    QVERIFY(waitUntilShown(*view, u"<p>Hello</p>"_s));
    QCOMPARE(view->noticeText(), QString());

    // A file stands where the sheets folder must be.
    QVERIFY(QDir(sheets).removeRecursively());
    QFile blocker(sheets);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    typeAtEnd(*view, u" there"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!view->noticeText().isEmpty(), 5000);
    // The last key's report too has failed to save.
    TiptapBridge* bridge = view->webView()->bridge();
    // Both halves matter: the bridge has the whole text and no save is outstanding. A save still
    // waiting could succeed once the blocker is gone, and the button would then prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(bridge->latestHtml() == u"<p>Hello there</p>"_s && !bridge->hasPendingChange(), 5000);
    // The count follows the saved text, so it stays at 1 while "there" is not in the file.
    QCOMPARE(sheet->wordCount(), 1);
    // Only the blocking file is removed. The folder is still missing, so the save behind "Try
    // Again" has to create it as well.
    QVERIFY(QFile::remove(sheets));
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->text() == u"Try Again"_s)
            button->click();
    }
    // The click saves before it returns, so the notice and the file are checked at once; only the
    // word count arrives later.
    QCOMPARE(view->noticeText(), QString());
    QCOMPARE(bodyOf(sheet), u"<p>Hello there</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(sheet->wordCount(), 2, 5000);

    // A sheet whose file cannot be read opens with a notice and is never saved.
    const SheetPtr locked = addSheet(u"Locked"_s, QString());
    // A folder under the file's name makes reading fail although something exists at that path.
    QVERIFY(QFile::remove(sheetFileURL(*locked, *m_project)));
    QVERIFY(QDir().mkpath(sheetFileURL(*locked, *m_project)));
    // The new pane is made before the assignment destroys the old one, so for a moment both exist,
    // unlike in the switching test, which resets first.
    view = openPane(locked);
    QVERIFY(waitUntilShown(*view, u"<p></p>"_s));
    QVERIFY(!view->noticeText().isEmpty());
    QVERIFY(view->webView()->bridge()->isReadOnly());
    typeAtEnd(*view, u"gone"_s);
    // Waits past the time at which a save would have come; the folder still standing there and the
    // count of 0 show that none did.
    QTest::qWait(int(TiptapBridge::writeSpacing().count()) + 300);
    QVERIFY(QFileInfo(sheetFileURL(*locked, *m_project)).isDir());
    QCOMPARE(locked->wordCount(), 0);
}

namespace {

// Lists a menu's entries in order, without separators, and marks the disabled ones: "Status"
// becomes "Status (off)". The mark lets a test pick out just those with filter().
QStringList entriesOf(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            entries.append(action->text() + (action->isEnabled() ? QString() : u" (off)"_s));
    }
    return entries;
}

}  // namespace

void EditorPaneViewTest::theToolbarFollowsTheSheetAndTheWindow()
{
    const SheetPtr sheet = addSheet(u"Chapter"_s, u"<p>Hello</p>"_s);
    QList<ExportTarget> exports;
    m_context->requestExport = [&exports](const ExportTarget& target) { exports.append(target); };
    auto view = openPane(sheet);
    EditorToolbar* toolbar = view->toolbar();
    QCOMPARE(entriesOf(toolbar->moreMenu()), QStringList({u"Reference"_s, u"Status"_s, u"Split at Cursor"_s,
                                                          u"Save Version"_s, u"Version History\u2026"_s,
                                                          u"Show in File Manager"_s}));
    QCOMPARE(toolbar->editorOnlyButton()->toolTip(), u"Hide the sidebar and the list (Ctrl+3)"_s);
    QVERIFY(toolbar->editorOnlyButton()->isVisible());
    // With the sidebar and the list already hidden, the button has nothing left to do and
    // disappears.
    m_context->publishColumnLayout(ColumnLayout::editorOnly);
    QVERIFY(!toolbar->editorOnlyButton()->isVisible());

    QCOMPARE(toolbar->readAloudButton()->text(), u"Read Aloud"_s);
    QCOMPARE(toolbar->readAloudButton()->toolTip(), u"Read aloud (Ctrl+Alt+R)"_s);
    // The state is set on the controller, as if reported by the page, so nothing is really read
    // aloud.
    m_controller->updateReadAloudState(u"speaking"_s);
    QCOMPARE(toolbar->readAloudButton()->text(), u"Stop Reading"_s);
    QCOMPARE(toolbar->readAloudButton()->toolTip(), u"Stop reading aloud (Ctrl+Alt+R)"_s);

    toolbar->exportButton()->click();
    QCOMPARE(exports, QList<ExportTarget>{ExportTarget::sheets({sheet->id()})});

    // Reading aloud and the inspector's reveal go to the active editor's page.
    auto* recorder = new RecordingScriptSink;
    // The pane owns the recorder from here on. Once it is the sink, commands are recorded and no
    // longer reach the page.
    recorder->setParent(view.get());
    view->webView()->bridge()->setScriptSink(recorder);
    toolbar->readAloudButton()->click();
    // The whole list is compared, so this must stay the first action after the recorder is put in.
    QCOMPARE(recorder->types(), QStringList{u"readAloudToggle"_s});
    // Chosen before the inspector is opened, so that it comes up on the annotations.
    m_defaults->setValue(u"inspector_tab"_s, u"annotations"_s);
    toolbar->inspectorButton()->click();
    DocumentOutline outline;
    outline.annotations = {{u"note"_s, u"passage"_s, 7, 19}};
    // Given by hand, since the page no longer receives commands. The positions 7 and 19 must come
    // back unchanged in the command below.
    view->inspector()->setOutline(outline);
    const QList<InspectorRowButton*> rows = view->inspector()->tabContent()->findChildren<InspectorRowButton*>();
    QCOMPARE(rows.size(), 1);
    rows.first()->click();
    // The passage selected, the keyboard handed to the page with it.
    const QList<QJsonObject> sent = recorder->commands();
    QVERIFY(!sent.isEmpty());
    // The last command is taken because opening the inspector may have sent others before it.
    const QJsonObject reveal = sent.constLast();
    QCOMPARE(reveal.value(u"type"_s).toString(), u"reveal"_s);
    QCOMPARE(reveal.value(u"from"_s).toInt(), 7);
    QCOMPARE(reveal.value(u"to"_s).toInt(), 19);
    QVERIFY(reveal.contains(u"handOver"_s));

    // Twice (with the one above): hidden again, and so for the next pane.
    QVERIFY(view->inspector());
    toolbar->inspectorButton()->click();
    QVERIFY(!view->inspector());
    QCOMPARE(m_defaults->boolValue(u"show_inspector"_s), false);

    // From the trash only split is off; in the guide whatever would change it.
    m_project->setTrash({sheet});
    // The entries are brought up to date when the menu is about to show; emitting the signal does
    // that without opening a popup, which would wait for input.
    emit toolbar->moreMenu()->aboutToShow();
    QCOMPARE(entriesOf(toolbar->moreMenu()).filter(u"(off)"_s), QStringList{u"Split at Cursor (off)"_s});
    // Emptied again so that the guide's disabled entries are seen on their own.
    m_project->setTrash({});
    m_project->setIsReadOnlyGuide(true);
    emit toolbar->moreMenu()->aboutToShow();
    QCOMPARE(entriesOf(toolbar->moreMenu()).filter(u"(off)"_s),
             QStringList({u"Status (off)"_s, u"Split at Cursor (off)"_s, u"Save Version (off)"_s,
                          u"Version History\u2026 (off)"_s}));
    // Opening the menu again and again keeps one status menu.
    QCOMPARE(toolbar->moreMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
}

void EditorPaneViewTest::theInspectorStandsBesideTheEditor()
{
    // Set before the pane is opened, so the inspector is there from the start.
    m_defaults->setValue(u"show_inspector"_s, true);
    m_defaults->setValue(u"inspector_tab"_s, u"outline"_s);
    const SheetPtr first = addSheet(u"First"_s, u"<h2>Arrival</h2><p>Alpha</p><h3>The gate</h3><p>Beta</p>"_s);
    const SheetPtr second = addSheet(u"Second"_s, u"<p>Gamma</p>"_s);
    auto view = openPane(first);
    view->resize(1000, 640);
    DocumentInspector* inspector = view->inspector();
    QVERIFY(inspector);
    QVERIFY(inspector->width() >= 220 && inspector->width() <= 380);
    QVERIFY(waitUntilShown(*view, u"<h2>Arrival</h2><p>Alpha</p><h3>The gate</h3><p>Beta</p>"_s));
    // The page reports its outline while the inspector shows.
    QVERIFY(EventLoopWait::until(
        [&] { return inspector->tabContent()->findChildren<InspectorRowButton*>().size() == 2; }, 5000));
    QCoreApplication::processEvents();
    view->grab().save(u"/tmp/tarnwicket-editor-with-inspector.png"_s);

    // Notes typed and, at once, the inspector hidden: they are saved as it goes.
    inspector->chooseTab(InspectorTab::notes);
    QTest::keyClicks(inspector->notesEditor()->textArea(), u"the gate"_s);
    // Changing the default is enough to remove the inspector, and the old pointer must not be used
    // afterwards; it is fetched anew once the inspector is back.
    m_defaults->setValue(u"show_inspector"_s, false);
    QVERIFY(!view->inspector());
    // Read without waiting: the notes must be on disk by the time the inspector is gone.
    QCOMPARE(StrictUtf8::readFile(sheetNotesURL(*first, *m_project)).value_or(QString()), u"the gate"_s);
    m_defaults->setValue(u"show_inspector"_s, true);
    inspector = view->inspector();
    QCOMPARE(inspector->notesEditor()->textArea()->toPlainText(), u"the gate"_s);
    // Cleared so that the file can afterwards hold only the new notes, and not both.
    inspector->notesEditor()->textArea()->clear();

    // Notes typed and, at once, another sheet opened: they are in the first sheet's file.
    QTest::keyClicks(inspector->notesEditor()->textArea(), u"check the gate"_s);
    view.reset();
    view = openPane(second);
    QCOMPARE(StrictUtf8::readFile(sheetNotesURL(*first, *m_project)).value_or(QString()),
             u"check the gate"_s);
    // The chosen tab carries over to the next pane, while the notes shown are the second sheet's
    // own, which are empty.
    QCOMPARE(view->inspector()->tab(), InspectorTab::notes);
    QVERIFY(view->inspector()->notesEditor()->textArea()->toPlainText().isEmpty());
}

void EditorPaneViewTest::theWordCountShowsWholeAndUncovered_data()
{
    addPaneWidths();
}

void EditorPaneViewTest::theWordCountShowsWholeAndUncovered()
{
    QFETCH(int, width);
    QFETCH(bool, inspector);
    m_defaults->setValue(u"show_inspector"_s, inspector);
    const QString html = u"<p>One two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                         "fifteen sixteen seventeen eighteen nineteen</p>"_s;
    const SheetPtr sheet = addSheet(u"A rather long title for the sheet in the path bar"_s, html);
    auto view = openPane(sheet);
    // As in a window too narrow for every column's wish, which squeezes them.
    view->setMinimumSize(1, 1);
    // The minimum size set above overrides the one the layout asks for, which could otherwise keep
    // the pane wider than 440.
    view->resize(width, 600);
    QVERIFY(waitUntilShown(*view, html));
    QTRY_COMPARE_WITH_TIMEOUT(view->wordCountLabelText(), u"19 Words"_s, 5000);
    QCoreApplication::processEvents();

    QLabel* label = nullptr;
    // Found by its text, because the pane offers the label's text but not the label.
    for (QLabel* candidate : view->findChildren<QLabel*>()) {
        if (candidate->text() == view->wordCountLabelText())
            label = candidate;
    }
    QVERIFY(label);
    // Every letter of the count has room.
    QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
             qPrintable(u"%1 px for %2"_s.arg(label->contentsRect().width()).arg(label->text())));
    QWidget* web = view->webView();
    const QRect count = placeInView(label, web);
    // Whole in the pane, in the row above the page.
    const QRect inPane = placeInView(label, view.get());
    QVERIFY2(QRect(QPoint(0, 0), view->size()).contains(inPane), qPrintable(describe(inPane)));
    // In the view's coordinates the page begins at 0, so a bottom of -1 or less means the label
    // ends above it.
    QVERIFY2(count.bottom() < 0, qPrintable(describe(count)));
    // Nothing of the page or the path bar is drawn over it.
    const QRect corner = pageRect(view->webView()->page(), u"'.more-menu'"_s);
    // An empty rectangle intersects nothing, so without this check a missing menu would let the
    // next one pass.
    QVERIFY(!corner.isEmpty());
    QVERIFY2(!corner.intersects(count), qPrintable(describe(corner) + u" over "_s + describe(count)));
    const QRect path = placeInView(view->pathBar(), web);
    QVERIFY2(!path.intersects(count), qPrintable(describe(path) + u" over "_s + describe(count)));
}

void EditorPaneViewTest::theFindBarHasAPlaceOfItsOwn_data()
{
    addPaneWidths();
}

void EditorPaneViewTest::theFindBarHasAPlaceOfItsOwn()
{
    QFETCH(int, width);
    QFETCH(bool, inspector);
    m_defaults->setValue(u"show_inspector"_s, inspector);
    EditorView::Tips tips;
    tips.typewriterTipView = [](QWidget* parent, std::function<void()>) {
        auto* tip = new QPushButton(u"Try typewriter mode: the line you write stays in the middle"_s, parent);
        // Tall enough that the tip and the bar would compete for the same place.
        tip->setMinimumHeight(80);
        return tip;
    };
    QString html;
    // Each of the 80 paragraphs contains "long sheet" once, which is where the counts 1/80 and
    // 80/80 below come from.
    for (int i = 1; i <= 80; ++i)
        html += u"<p>Line %1 of the long sheet</p>"_s.arg(i);
    const SheetPtr sheet = addSheet(u"Long"_s, html);
    auto view = openPane(sheet, tips);
    view->resize(width, 600);
    QVERIFY(waitUntilShown(*view, html));
    QWebEnginePage* page = view->webView()->page();

    view->webView()->bridge()->send({{u"type"_s, u"openFind"_s}});
    // The keys may be sent only when the bar is up; before that they would go into the sheet's
    // text.
    QTRY_VERIFY_WITH_TIMEOUT(!pageRect(page, u"'.find-bar'"_s).isEmpty(), 5000);
    QTest::keyClicks(view->webView()->focusProxy(), u"long sheet"_s);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, u"document.querySelector('.find-count').textContent"_s).toString(),
                              u"1/80"_s, 5000);
    QCoreApplication::processEvents();  // the host hears of the bar

    const QRect bar = pageRect(page, u"'.find-bar'"_s);
    QWidget* web = view->webView();
    QVERIFY2(QRect(QPoint(0, 0), web->size()).contains(bar), qPrintable(describe(bar)));
    QList<QWidget*> neighbours{view->pathBar()};
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text() == view->wordCountLabelText())
            neighbours.append(label);
    }
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->text().startsWith(u"Try typewriter"_s))
            neighbours.append(button);
    }
    // One path bar, one word count and one tip. A missing one would otherwise go unchecked, and
    // the tip has to be last for the check at the end.
    QCOMPARE(neighbours.size(), 3);
    for (QWidget* neighbour : std::as_const(neighbours)) {
        // A neighbour that has made way for the bar is no conflict; the tip may be hidden while
        // the bar is open.
        if (!neighbour->isVisibleTo(view.get()))
            continue;
        const QRect place = placeInView(neighbour, web);
        QVERIFY2(!place.intersects(bar), qPrintable(neighbour->metaObject()->className() + u" at "_s + describe(place)
                                                    + u", the find bar at "_s + describe(bar)));
    }

    // Its buttons look as the page's other bars' do.
    const QString look = uR"((function (selector) {
        const s = getComputedStyle(document.querySelector(selector));
        return [s.backgroundColor, s.borderTopStyle, s.borderTopWidth, s.borderRadius, s.color, s.fontSize].join(' ');
    }))"_s;
    // The text above is a function in parentheses, so adding an argument list calls it at once.
    // Both strings list the same six properties in the same order.
    QCOMPARE(evaluate(page, look + u"('.find-bar button')"_s).toString(),
             evaluate(page, look + u"('.read-aloud-bar button')"_s).toString());

    // Stepping back to the last match, at the very end of the sheet, keeps
    // it in sight above the bar.
    QTest::keyClick(view->webView()->focusProxy(), Qt::Key_Return, Qt::ShiftModifier);
    // The first match was current, so one step back wraps round to the eightieth.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, u"document.querySelector('.find-count').textContent"_s).toString(),
                              u"80/80"_s, 5000);
    const QRect current = pageRect(page, u"'.find-current'"_s);
    // In sight means below the page's upper edge and wholly above the bar, not just scrolled
    // somewhere behind it.
    QVERIFY2(current.bottom() < pageRect(page, u"'.find-bar'"_s).top() && current.top() >= 0,
             qPrintable(describe(current)));

    // Closed, it gives the tip its place back.
    QTest::keyClick(view->webView()->focusProxy(), Qt::Key_Escape);
    // The tip was appended last, so last() is the tip.
    QTRY_VERIFY_WITH_TIMEOUT(neighbours.last()->isVisibleTo(view.get()), 5000);
}

int main(int argc, char** argv)
{
    qunsetenv("TARNWICKET_WEB_INSPECTOR_PORT");
    // Runs before QApplication is constructed, because the web engine needs its preparations made
    // by then.
    EditorWebRuntime::prepareProcess();
    // Where the flushed words go is under test, not how soon a page on a
    // loaded machine answers.
    TiptapBridge::setPatientFlushWait(std::chrono::seconds(60));
    QApplication app(argc, argv);
    // Fixes the resolution used for fonts, so that widths in pixels do not depend on the screen's
    // setting.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Constructed after the application, because it has a QWidget among its members.
    EditorPaneViewTest test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "EditorPaneViewTest.moc"
