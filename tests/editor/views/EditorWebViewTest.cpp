// The editor in the real web view. Every case shares one process, since each
// process pays the web engine's start-up; so do the editor pane's cases.
#include "core/BracketTranslator.h"
#include "EditorController.h"
#include "EditorPageProbe.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "LogCapture.h"
#include "PageFlushWait.h"
#include "TiptapWebView.h"
#include "WordCounter.h"
#include "core/RecordingScriptSink.h"
#include "commands/FakeSpeaker.h"
#include "EditorAssets.h"
#include "EditorTheme.h"
#include "RichTextToHtml.h"

#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

#include <QApplication>
#include <QMenu>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int readyTimeoutMs = 30000;

// Records, in the page, every command the page's entry point receives and
// when, without changing what the page does with it.
const char* commandRecorder = R"JS(
(function () {
  var received = [];
  var real = null;
  window.__receivedCommands = received;
  Object.defineProperty(window, '__tiptapReceive', {
    configurable: true,
    set: function (fn) { real = fn; },
    get: function () {
      return real && function (text) {
        received.push({ command: JSON.parse(text), at: performance.now() });
        return real(text);
      };
    }
  });
})();
)JS";

QString textOf(const QString& html)
{
    return QString(html).remove(QRegularExpression(u"<[^>]+>"_s));
}

// One editor on screen with a sheet loaded and its reports collected.
struct OpenEditor {
    std::unique_ptr<TiptapWebView> view;
    QList<QPair<QString, QString>> contents;
    int readyCount = 0;

    // The view goes first: it delivers a waiting report as it goes.
    ~OpenEditor() { view.reset(); }

    TiptapBridge* bridge() const { return view->bridge(); }
    QWebEnginePage* page() const { return view->page(); }
};

// Makes an editor and waits for its page; prepare runs before the page loads.
std::unique_ptr<OpenEditor> openEditor(const QString& html, const QString& documentId,
                                       const std::function<void(OpenEditor&)>& prepare = {})
{
    auto editor = std::make_unique<OpenEditor>();
    editor->view = std::make_unique<TiptapWebView>();
    if (prepare)
        prepare(*editor);
    OpenEditor* raw = editor.get();
    QObject::connect(editor->bridge(), &TiptapBridge::contentChanged,
                     [raw](const QString& h, const QString& j) { raw->contents.append({h, j}); });
    QObject::connect(editor->bridge(), &TiptapBridge::ready, [raw] { ++raw->readyCount; });
    editor->view->resize(800, 600);
    editor->view->show();
    TiptapWebView::Appearance appearance;
    appearance.themeVars = {{u"bg"_s, u"#FFFFFF"_s}, {u"fg"_s, u"#262626"_s}};
    editor->view->updateEditor(html, documentId, appearance);
    if (!EventLoopWait::until([raw] { return raw->bridge()->isEditorReady(); }, readyTimeoutMs))
        qWarning("the editor page did not become ready");
    if (!waitForEditorFocus(raw->page(), readyTimeoutMs))
        qWarning("the editor did not take the keyboard");
    return editor;
}

// Sends a command and waits until the page has carried it out (scripts run
// in order, typed keys may overtake them).
void sendAndWait(OpenEditor& editor, const QJsonObject& command)
{
    editor.bridge()->send(command);
    evaluate(editor.page(), u"0"_s);
}

// Runs the bridge's scripts in the page as the view's own sink does, noting
// when each command left the host.
class TimedPageSink final : public ScriptSink {
public:
    explicit TimedPageSink(QWebEnginePage* page)
        : ScriptSink(page)
        , m_page(page)
    {
        m_clock.start();
    }
    void evaluate(const QString& script) override
    {
        sent.append({RecordingScriptSink::command(script).value(u"type"_s).toString(), m_clock.elapsed()});
        m_page->runJavaScript(script);
    }

    QList<QPair<QString, qint64>> sent;

private:
    QWebEnginePage* m_page;
    QElapsedTimer m_clock;
};

void recordReceivedCommands(OpenEditor& editor)
{
    QWebEngineScript recorder;
    recorder.setSourceCode(QString::fromUtf8(commandRecorder));
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::MainWorld);
    editor.page()->scripts().insert(recorder);
}

QStringList receivedCommandTypes(OpenEditor& editor)
{
    QStringList types;
    const QByteArray json = evaluate(editor.page(), u"JSON.stringify(window.__receivedCommands)"_s).toByteArray();
    for (const QJsonValue& entry : QJsonDocument::fromJson(json).array())
        types.append(entry[u"command"_s][u"type"_s].toString());
    return types;
}

// Places the caret (or a selection).
void reveal(OpenEditor& editor, qint64 from, qint64 to)
{
    sendAndWait(editor, {{u"type"_s, u"reveal"_s}, {u"from"_s, from}, {u"to"_s, to}});
}

std::optional<SplitParts> splitAtCaret(OpenEditor& editor)
{
    std::optional<SplitParts> answer;
    bool answered = false;
    const bool asked = editor.bridge()->requestSplit([&](std::optional<SplitParts> parts) {
        answer = std::move(parts);
        answered = true;
    });
    if (!asked || !EventLoopWait::until([&] { return answered; }, 10000))
        return std::nullopt;
    return answer;
}

QString documentHtml(OpenEditor& editor)
{
    return documentHtmlOf(editor.bridge());
}

// The value of an expression in the page, as JSON text turned back into a value.
QVariant valueOf(OpenEditor& editor, const QString& expression)
{
    return evaluate(editor.page(), expression);
}

// Where an element's centre lies in the view, for mouse events.
QPoint centreOf(OpenEditor& editor, const QString& selector)
{
    const QVariantList box = evaluate(editor.page(), uR"((function () {
        const r = document.querySelector(%1).getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2]; })())"_s.arg(selector)).toList();
    return box.size() == 2 ? QPoint(int(box[0].toDouble()), int(box[1].toDouble())) : QPoint();
}

// A colour as the page's computed style writes it: "rgb(r, g, b)" or
// "rgba(r, g, b, a)"; none for anything else.
std::optional<QColor> cssColour(const QString& text)
{
    const QRegularExpressionMatch match =
        QRegularExpression(uR"(^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$)"_s).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double alpha = match.captured(4).isEmpty() ? 1.0 : match.captured(4).toDouble();
    return QColor(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), int(alpha * 255));
}

// A sheet of 200,000 words, long enough that its content reports wait for
// the writer to pause.
QString sheetOfParagraphs(int paragraphs)
{
    QString html;
    const QString words = QStringList(100, u"word"_s).join(u' ');
    for (int i = 0; i < paragraphs; ++i)
        html += u"<p>"_s + words + u"</p>"_s;
    return html;
}

// Has every message the page posts go through `step`, a script function of
// the message and the post it stands before, from now on; each name's step
// is put in once and replaced after, and steps of other names run in turn.
void stepBeforePagePosts(OpenEditor& editor, const QString& name, const QString& step)
{
    evaluate(editor.page(), uR"((function () {
      const handler = window.webkit.messageHandlers.tiptap;
      const name = '__step_%1';
      if (!handler[name]) {
        const post = handler.postMessage;
        handler.postMessage = (body) => window[name](body, post);
        handler[name] = true;
      }
      window[name] = %2;
      return 0; })())"_s.arg(name, step));
}

// Makes the page count the content reports it posts in window.__contentReports
// and keep, in window.__contentReportsSent, each one's JSON text's length and
// whether it carried the HTML whole; both from nought.
void recordContentReports(OpenEditor& editor)
{
    evaluate(editor.page(), u"window.__contentReports = 0; window.__contentReportsSent = []; 0"_s);
    stepBeforePagePosts(editor, u"record"_s, uR"((body, post) => {
      if (body && body.type === 'contentChanged') {
        window.__contentReports++;
        window.__contentReportsSent.push({ length: JSON.stringify(body).length, whole: 'html' in body });
      }
      post(body);
    })"_s);
}

QVariantList contentReportsSent(OpenEditor& editor)
{
    return evaluate(editor.page(), u"window.__contentReportsSent"_s).toList();
}

// Makes the page hold back every message it posts until releaseHeldMessages(),
// as a page whose messages are still on their way.
void holdMessages(OpenEditor& editor)
{
    evaluate(editor.page(), u"window.__holding = true; window.__held = []; 0"_s);
    stepBeforePagePosts(editor, u"hold"_s, uR"((body, post) => {
      if (window.__holding) window.__held.push(body);
      else post(body);
    })"_s);
}

// Posts what the page held back, in order; the messages' types.
QStringList releaseHeldMessages(OpenEditor& editor)
{
    return evaluate(editor.page(), uR"((function () {
      window.__holding = false;
      const held = window.__held;
      window.__held = [];
      held.forEach((body) => window.webkit.messageHandlers.tiptap.postMessage(body));
      return held.map((body) => body.type + (body.htmlEdit ? ' edit' : ''));
    })())"_s).toStringList();
}

// The document as the editor writes it out whole, the outline as the page
// found it by walking the whole document, and the outline the page reported.
const char* wholeWriteOut = R"JS(
(function () {
  const ed = document.querySelector('.ProseMirror').editor;
  const headings = [];
  const annotations = [];
  let open = null;
  ed.state.doc.descendants((node, pos) => {
    if (node.type.name === 'heading') headings.push([node.attrs.level, node.textContent, pos]);
    if (!node.isText) return true;
    const mark = node.marks.find((m) => m.type.name === 'annotation');
    if (mark && open && open[3] === pos && open[0] === mark.attrs.note) {
      open[1] += node.text;
      open[3] = pos + node.nodeSize;
    } else if (mark) {
      open = [mark.attrs.note, node.text, pos, pos + node.nodeSize];
      annotations.push(open);
    } else {
      open = null;
    }
    return false;
  });
  // A ">" in an attribute's value is written as text writes it, "&gt;".
  let html = '';
  let inTag = false;
  let inValue = false;
  for (const c of ed.getHTML()) {
    if (inValue && c === '>') { html += '&gt;'; continue; }
    if (inValue && c === '"') inValue = false;
    else if (inTag && c === '"') inValue = true;
    else if (inTag && c === '>') inTag = false;
    else if (c === '<') inTag = true;
    html += c;
  }
  return JSON.stringify([html, JSON.stringify(ed.getJSON()), headings, annotations]);
})()
)JS";

QJsonArray writtenOutWhole(const OpenEditor& editor)
{
    return QJsonDocument::fromJson(evaluate(editor.page(), QString::fromUtf8(wholeWriteOut)).toString().toUtf8()).array();
}

DocumentOutline outlineOf(const QJsonArray& headings, const QJsonArray& annotations)
{
    DocumentOutline outline;
    for (const QJsonValue& h : headings)
        outline.headings.append({h[0].toInteger(), h[1].toString(), h[2].toInteger()});
    for (const QJsonValue& a : annotations)
        outline.annotations.append({a[0].toString(), a[1].toString(), a[2].toInteger(), a[3].toInteger()});
    return outline;
}

// Counts, in the page, the work of writing the document out and of finding
// its outline: nodes written out as JSON and as HTML, and nodes whose content
// was walked, in window.__writeOutWork from nought.
void countWriteOutWork(OpenEditor& editor)
{
    evaluate(editor.page(), uR"((function () {
      const { doc, schema } = document.querySelector('.ProseMirror').editor.state;
      const node = Object.getPrototypeOf(doc);
      const serializer = schema.cached.domSerializer;
      if (!node.__counted) {
        const count = (owner, name, field) => {
          const real = owner[name];
          owner[name] = function (...args) { window.__writeOutWork[field]++; return real.apply(this, args); };
        };
        count(node, 'toJSON', 'json');
        count(node, 'nodesBetween', 'walked');
        node.__counted = true;
      }
      if (serializer && !serializer.__counted) {
        const real = serializer.serializeNodeInner;
        serializer.serializeNodeInner = function (...args) { window.__writeOutWork.html++; return real.apply(this, args); };
        serializer.__counted = true;
      }
      window.__writeOutWork = { json: 0, html: 0, walked: 0 };
      return 0; })())"_s);
}

// Listening TCP sockets that belong to this process.
int listeningSocketsOfThisProcess()
{
    QSet<QString> listening;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && fields[3] == "0A")
                listening.insert(QString::fromLatin1(fields[9]));
        }
    }
    int count = 0;
    const QDir fds(u"/proc/self/fd"_s);
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QRegularExpressionMatch socket = QRegularExpression(uR"(socket:\[(\d+)\])"_s).match(target);
        if (socket.hasMatch() && listening.contains(socket.captured(1)))
            ++count;
    }
    return count;
}

}  // namespace

// Lets QCOMPARE print the page's statistics.
char* toString(const TiptapStats& stats)
{
    return qstrdup(QByteArray::number(stats.words) + " words, " + QByteArray::number(stats.chars) + " chars, selection "
                   + QByteArray::number(stats.selectionWords) + " words, " + QByteArray::number(stats.selectionChars)
                   + " chars");
}

class EditorWebViewTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        // Were the inspector setting ignored, this would open a port.
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:0");
        qunsetenv("TARNWICKET_WEB_INSPECTOR_PORT");
        EditorWebRuntime::prepareProcess();
        // Where the flushed words go is under test, not how soon a page on a
        // loaded machine answers (a long sheet takes seconds there).
        TiptapBridge::setPatientFlushWait(std::chrono::seconds(60));
    }

private:
    // One editor shared by the data-driven rows, each loading its own sheet.
    OpenEditor& sharedEditor()
    {
        if (!m_shared) {
            m_shared = openEditor(QString(), u"shared#0"_s);
            QObject::connect(m_shared->bridge(), &TiptapBridge::statsReported,
                             [this](const TiptapStats& stats) { m_sharedStats = stats; });
        }
        return *m_shared;
    }
    void loadShared(const QString& html)
    {
        sharedEditor().view->updateEditor(html, u"sheet#%1"_s.arg(++m_loads), {});
        evaluate(sharedEditor().page(), u"0"_s);
    }

    std::unique_ptr<OpenEditor> m_shared;
    std::optional<TiptapStats> m_sharedStats;  // the last the shared editor reported
    int m_loads = 0;

private slots:
    void cleanupTestCase() { m_shared.reset(); }
    void aSheetLoadsAndTypingComesBackInItsReports();
    void theFormattingCommandsChangeTheSheet_data();
    void theFormattingCommandsChangeTheSheet();
    void theLinkAndAnnotationRequestsDescribeTheSelection();
    void anImageAskedForByThePageIsInsertedFromTheChosenFile();
    void statsAndOutlineAreReported();
    void theStatisticsCountAsTheSheetIsCounted_data();
    void theStatisticsCountAsTheSheetIsCounted();
    void eachChangeIsReportedFromItsOwnTaskWithoutAPause_data();
    void eachChangeIsReportedFromItsOwnTaskWithoutAPause();
    void aLongSheetTypedWithoutAPauseIsReportedWhileThePageIsBusy();
    void theReportsHoldTheSheetAsTheEditorWritesItOut_data();
    void theReportsHoldTheSheetAsTheEditorWritesItOut();
    void aReportOnALongSheetWritesOutOnlyTheBlocksThatChanged();
    void aLongSheetSentWholeGoesInPartsAndIsTakenWhole_data();
    void aLongSheetSentWholeGoesInPartsAndIsTakenWhole();
    void theReportsAfterTheFirstCarryOnlyWhatChanged_data();
    void theReportsAfterTheFirstCarryOnlyWhatChanged();
    void aReportTheHostCannotApplyIsSentWholeAgain();
    void theLastEditsOfASheetLeftReachItsRoadWhole();
    void aSplitAtTheCaretCoversTheWholeSheet();
    void undoRightAfterLoadingKeepsTheSheet();
    void aLoadedSheetReceivesDocumentThenAppearanceThenFocus();
    void theConsoleIsForwardedAndStillRuns();
    void theEditorNeverNavigatesOrOpensWindows();
    void aReloadIsRefusedAndTheDocumentStays();
    void theContextMenuOffersOnlyEditingAndSpelling();
    void commentsAndNotesHaveOneMarkup();
    void theEditorFontReachesThePageAsAQuotedName();
    void aBrokenCommandIsReportedAndThePageKeepsWorking();
    void thePageLabelsItsControlsWithTheUIStrings();
    void takingDownDeliversTheWaitingReportThenReleasesTheBridge();
    void aTableIsInsertedAndEditedFromItsBar();
    void theTableBarCoversNoTextAndFitsThePane_data();
    void theTableBarCoversNoTextAndFitsThePane();
    void equationsAreRenderedWithKatex();
    void theTableOfContentsFollowsTheHeadings();
    void findAndReplaceWorkThroughTheFindBar();
    void theFindBarFollowsEditsOfTheSheet();
    void replaceAllIsOneEditThatKeepsTheMarksAndMakesNoLinks();
    void typewriterFocusModeAndDropCapChangeThePage();
    void aMisspelledWordIsFlaggedWhileSpellCheckingIsOn();
    void theSpellCheckSwitchOfThePageReachesTheHost();
    void readingAloudSpeaksTheSentencesInOrderThroughTheHost();
    void withNoVoicesThePageSaysSo();
    void theReadAloudBarClosingGivesTheTextTheKeyboard_data();
    void theReadAloudBarClosingGivesTheTextTheKeyboard();
    void theKeyboardGivenToTheTextHoldingItKeepsWhereTheKeysMovedTheCaret_data();
    void theKeyboardGivenToTheTextHoldingItKeepsWhereTheKeysMovedTheCaret();
    void aDarkEditorIsDarkFromItsFirstFrame();
    void noInspectorPortIsOpenedByDefault();
    // These end the page's renderer: keep them last.
    void anEditorMadeRightAfterARestartedOneWentStarts();
    void aFlushWaitsForThePageThatReplacesAnEndedOneOnly();
};

void EditorWebViewTest::aSheetLoadsAndTypingComesBackInItsReports()
{
    OpenEditor& editor = sharedEditor();
    QVERIFY(editor.bridge()->isEditorReady());
    loadShared(u"<p>Hello</p>"_s);
    QCOMPARE(documentHtml(editor), u"<p>Hello</p>"_s);

    reveal(editor, 6, 6);
    sendAndWait(editor, {{u"type"_s, u"bold"_s}});
    QTest::keyClicks(editor.view->focusProxy(), u" world"_s);
    // Saved as typed: the first key's report at once, the rest as they come.
    QTRY_COMPARE_WITH_TIMEOUT(editor.contents.value(editor.contents.size() - 1).first,
                              u"<p>Hello<strong> world</strong></p>"_s, 5000);
    QTest::qWait(int(TiptapBridge::writeSpacing().count()) + 200);
    const qsizetype reports = editor.contents.size();
    QCOMPARE(editor.contents.last().first, u"<p>Hello<strong> world</strong></p>"_s);
    const QJsonObject json = QJsonDocument::fromJson(editor.contents.last().second.toUtf8()).object();
    QCOMPARE(json.value(u"type"_s).toString(), u"doc"_s);

    // A caret that moves changes no text: the page reports none.
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Left);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Home);
    QTest::qWait(300);
    QVERIFY(!editor.bridge()->hasPendingChange());
    QCOMPARE(editor.contents.size(), reports);

    // The page tags its reports with the sheet id it was given: typing into
    // a document the bridge did not load reaches no one.
    sendAndWait(editor, {{u"type"_s, u"setContent"_s}, {u"html"_s, u"<p>Stray</p>"_s}, {u"sheetId"_s, u"STRAY"_s}});
    reveal(editor, 6, 6);
    QTest::keyClicks(editor.view->focusProxy(), u"!"_s);
    QTRY_COMPARE_WITH_TIMEOUT(documentHtml(editor), u"<p>Stray!</p>"_s, 5000);
    QTest::qWait(int(TiptapBridge::writeSpacing().count()) + 200);
    QCOMPARE(editor.contents.size(), reports);
    QCOMPARE(editor.bridge()->latestHtml(), u"<p>Hello<strong> world</strong></p>"_s);
}
void EditorWebViewTest::theFormattingCommandsChangeTheSheet_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("expected");

    const QString word = u"<p>word</p>"_s;
    QTest::newRow("bold") << word << 1 << 5 << QByteArray(R"({"type":"bold"})") << u"<p><strong>word</strong></p>"_s;
    QTest::newRow("italic") << word << 1 << 5 << QByteArray(R"({"type":"italic"})") << u"<p><em>word</em></p>"_s;
    QTest::newRow("strike") << word << 1 << 5 << QByteArray(R"({"type":"strike"})") << u"<p><s>word</s></p>"_s;
    QTest::newRow("underline") << word << 1 << 5 << QByteArray(R"({"type":"command","cmd":"underline"})")
                               << u"<p><u>word</u></p>"_s;
    QTest::newRow("heading 2") << word << 2 << 2 << QByteArray(R"({"type":"setHeading","level":2})") << u"<h2>word</h2>"_s;
    QTest::newRow("heading 0") << u"<h1>word</h1>"_s << 2 << 2 << QByteArray(R"({"type":"setHeading","level":0})") << word;
    QTest::newRow("heading 4") << word << 2 << 2 << QByteArray(R"({"type":"setHeading","level":4})") << word;
    QTest::newRow("bullets") << word << 2 << 2 << QByteArray(R"({"type":"toggleBulletList"})")
                             << u"<ul><li><p>word</p></li></ul>"_s;
    QTest::newRow("numbers") << word << 2 << 2 << QByteArray(R"({"type":"toggleOrderedList"})")
                             << u"<ol><li><p>word</p></li></ol>"_s;
    QTest::newRow("quote") << word << 2 << 2 << QByteArray(R"({"type":"blockquote"})")
                           << u"<blockquote><p>word</p></blockquote>"_s;
    QTest::newRow("link") << word << 1 << 5 << QByteArray(R"({"type":"setLink","href":"https://a.example"})")
                          << u"<p><a target=\"_blank\" rel=\"noopener noreferrer nofollow\" href=\"https://a.example\">word</a></p>"_s;
    QTest::newRow("new link text") << word << 5 << 5 << QByteArray(R"({"type":"setLink","href":"https://a.example","text":" here"})")
                                   << u"<p>word<a target=\"_blank\" rel=\"noopener noreferrer nofollow\" href=\"https://a.example\"> here</a></p>"_s;
    QTest::newRow("unsafe link") << word << 1 << 5 << QByteArray(R"j({"type":"setLink","href":"javascript:alert(1)"})j") << word;
    QTest::newRow("remove link") << u"<p><a href=\"https://a.example\">word</a></p>"_s << 2 << 2
                                 << QByteArray(R"({"type":"setLink","href":""})") << word;
    QTest::newRow("annotate") << word << 1 << 5 << QByteArray(R"({"type":"annotate","note":"a \"note\""})")
                              << u"<p><span data-annotation=\"a &quot;note&quot;\">word</span></p>"_s;
    QTest::newRow("remove note") << u"<p><span data-note=\"n\">word</span></p>"_s << 2 << 2
                                 << QByteArray(R"({"type":"annotate","note":""})") << word;
    QTest::newRow("image") << word << 5 << 5 << QByteArray(R"({"type":"insertImage","src":"data:image/png;base64,AA==","alt":"Dot"})")
                           << u"<p>word</p><img src=\"data:image/png;base64,AA==\" alt=\"Dot\">"_s;
    QTest::newRow("highlight") << word << 1 << 5 << QByteArray(R"({"type":"highlight"})") << u"<p><mark>word</mark></p>"_s;
    QTest::newRow("colour") << word << 1 << 5 << QByteArray(R"({"type":"setHighlight","color":"#c8e6c9"})")
                            << u"<p><mark data-color=\"#c8e6c9\" style=\"background-color: rgb(200, 230, 201); color: inherit;\">word</mark></p>"_s;
    QTest::newRow("no colour") << u"<p><mark data-color=\"#c8e6c9\">word</mark></p>"_s << 1 << 5
                               << QByteArray(R"({"type":"setHighlight","color":""})") << word;
    QTest::newRow("comment") << word << 1 << 5 << QByteArray(R"({"type":"comment"})")
                             << u"<p><span data-comment=\"\">word</span></p>"_s;
    QTest::newRow("divider") << word << 5 << 5 << QByteArray(R"({"type":"command","cmd":"divider"})") << u"<p>word</p><hr><p></p>"_s;
    QTest::newRow("contents") << word << 5 << 5 << QByteArray(R"({"type":"command","cmd":"toc"})")
                              << u"<p>word</p><nav data-type=\"toc\" class=\"toc\"></nav>"_s;
}

void EditorWebViewTest::theFormattingCommandsChangeTheSheet()
{
    QFETCH(QString, html);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QByteArray, command);
    QFETCH(QString, expected);

    LogCapture log;
    loadShared(html);
    OpenEditor& editor = sharedEditor();
    reveal(editor, from, to);
    sendAndWait(editor, QJsonDocument::fromJson(command).object());
    QCOMPARE(documentHtml(editor), expected);
    QCOMPARE(log.linesStartingWith(u"[Tiptap] JS error"_s), QStringList());
}

void EditorWebViewTest::theLinkAndAnnotationRequestsDescribeTheSelection()
{
    OpenEditor& editor = sharedEditor();
    QList<LinkRequest> links;
    QList<AnnotationRequest> notes;
    const QMetaObject::Connection linkConnection = QObject::connect(
        editor.bridge(), &TiptapBridge::linkRequested, [&](const LinkRequest& r) { links.append(r); });
    const QMetaObject::Connection noteConnection = QObject::connect(
        editor.bridge(), &TiptapBridge::annotationRequested, [&](const AnnotationRequest& r) { notes.append(r); });
    loadShared(u"<p><a href=\"https://a.example\">link</a> <span data-note=\"why\">noted</span> plain</p>"_s);

    reveal(editor, 2, 2);
    sendAndWait(editor, {{u"type"_s, u"requestLinkDialog"_s}});
    reveal(editor, 7, 12);
    sendAndWait(editor, {{u"type"_s, u"requestAnnotateDialog"_s}});
    reveal(editor, 14, 14);
    sendAndWait(editor, {{u"type"_s, u"requestLinkDialog"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(links.size() + notes.size(), 3, 5000);
    QCOMPARE(links[0].href, u"https://a.example"_s);
    QCOMPARE(links[0].hasSelection, false);
    QCOMPARE(links[1].href, QString());
    QCOMPARE(notes[0].note, u"why"_s);
    QCOMPARE(notes[0].hasSelection, true);
    QObject::disconnect(linkConnection);
    QObject::disconnect(noteConnection);
}

void EditorWebViewTest::anImageAskedForByThePageIsInsertedFromTheChosenFile()
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(u"Dot.GIF"_s);
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("GIF89a") == 6);
    file.close();

    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>word</p>"_s);
    reveal(editor, 5, 5);
    int asked = 0;
    editor.view->setImageChooser([&](QWidget*) {
        ++asked;
        return asked == 1 ? QString() : photo;  // cancelled the first time
    });
    for (int i = 0; i < 2; ++i)
        evaluate(editor.page(), u"window.webkit.messageHandlers.tiptap.postMessage({type: 'requestImage'}); 0"_s);
    QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(documentHtml(editor), u"<p>word</p><img src=\"data:image/gif;base64,R0lGODlh\" alt=\"Dot\">"_s, 5000);
}

void EditorWebViewTest::statsAndOutlineAreReported()
{
    OpenEditor& editor = sharedEditor();
    QList<TiptapStats> stats;
    QList<DocumentOutline> outlines;
    auto statsConnection = QObject::connect(editor.bridge(), &TiptapBridge::statsReported,
                                            [&](const TiptapStats& s) { stats.append(s); });
    auto outlineConnection = QObject::connect(editor.bridge(), &TiptapBridge::outlineReported,
                                              [&](const DocumentOutline& o) { outlines.append(o); });
    loadShared(u"<h1>Title</h1><p>one two <span data-note=\"n\">three</span></p>"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!stats.isEmpty(), 5000);
    QCOMPARE(stats.last(), (TiptapStats{4, 18, 0, 0}));
    reveal(editor, 8, 15);
    QTRY_COMPARE_WITH_TIMEOUT(stats.last(), (TiptapStats{4, 18, 2, 7}), 5000);

    QVERIFY(outlines.isEmpty());  // only while asked for
    sendAndWait(editor, {{u"type"_s, u"setOutlineReporting"_s}, {u"enabled"_s, true}});
    QTRY_COMPARE_WITH_TIMEOUT(outlines.size(), 1, 5000);
    QCOMPARE(outlines.last().headings, (QList<DocumentOutline::Heading>{{1, u"Title"_s, 0}}));
    QCOMPARE(outlines.last().annotations, (QList<DocumentOutline::Annotation>{{u"n"_s, u"three"_s, 16, 21}}));
    sendAndWait(editor, {{u"type"_s, u"setOutlineReporting"_s}, {u"enabled"_s, false}});
    QObject::disconnect(statsConnection);
    QObject::disconnect(outlineConnection);
}

// The page's statistics counted from scratch: the words as the sheet's stored
// count has them, from the HTML of the document and of the selection as the
// page writes them; the characters as the code points of the text with a
// line break between blocks and for every other leaf, without line breaks.
const char* statisticsCountedWhole = R"JS(
(function () {
  const ed = document.querySelector('.ProseMirror').editor;
  const { doc, selection } = ed.state;
  const chars = (text) => [...text.replace(/\n/g, '')].length;
  const text = doc.textBetween(0, doc.content.size, '\n', '\n');
  const selected = selection.empty ? '' : doc.textBetween(selection.from, selection.to, '\n', '\n');
  const selectedHtml = selection.empty ? '' : ed.view.serializeForClipboard(selection.content()).dom.innerHTML;
  return [ed.getHTML(), chars(text), selectedHtml, chars(selected)];
})()
)JS";

void EditorWebViewTest::theStatisticsCountAsTheSheetIsCounted_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("script");  // run on the editor `ed` once the sheet is loaded

    // Text as typed, which the HTML reader would tidy: a paragraph per string.
    const auto paragraphs = [](const QStringList& texts) {
        QStringList blocks;
        for (const QString& text : texts) {
            const QString content = text.isEmpty() ? QString()
                                                   : u"content: [{type: 'text', text: %1}]"_s.arg(
                                                         QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(
                                                             QJsonDocument::Compact)).mid(1).chopped(1));
            blocks.append(u"{type: 'paragraph', %1}"_s.arg(content));
        }
        return u"ed.commands.setContent({type: 'doc', content: [%1]});"_s.arg(blocks.join(u", "_s));
    };
    const QString manyBlocks = u"<h1>Title</h1><p>one two three</p><ul><li><p>four five</p></li><li><p>six</p></li></ul>"
                               "<blockquote><p>seven</p><p>eight nine</p></blockquote><p>ten</p>"_s;

    QTest::newRow("blanks of every kind") << QString()
        << paragraphs({u"  one \t two\u00a0three\u3000four\u2003five  "_s, u" \t\u00a0 "_s, u"\u200bsix\ufeffseven\u200b eight"_s});
    QTest::newRow("blank blocks only") << u"<p>&nbsp;</p><p></p><p>&nbsp; &nbsp;</p>"_s << QString();
    QTest::newRow("line breaks between blocks") << manyBlocks << QString();
    QTest::newRow("hard breaks, marks and a link") << u"<p>one<br>two<strong>three</strong> <em>four</em>"
                                                      "<a href=\"https://x.org\">five</a>six<br><br></p>"_s << QString();
    QTest::newRow("emoji and combining marks") << QString()
        << paragraphs({u"\U0001F469\u200D\U0001F469\u200D\U0001F467 cafe\u0301 caf\u00e9 \u2615\uFE0F"_s,
                       u"\U0001F1EB\U0001F1F7\U0001F44D\U0001F3FD a\u0308\u0332"_s});
    QTest::newRow("lone surrogates at the edges of blocks") << QString()
        << paragraphs({u"x"_s + QChar(0xD83D), QString(QChar(0xDE00)) + u"y"_s, QString(QChar(0xD83D)), QString(),
                       QString(QChar(0xDE00))});
    QTest::newRow("empty blocks") << u"<p></p><p>a</p><p></p><ul><li><p></p></li></ul><blockquote><p></p></blockquote>"_s
                                  << QString();
    QTest::newRow("leaves: rule, image, formula, table") << u"<p>a</p><hr><img src=\"data:image/gif;base64,R0lGODlh\">"
        "<p>b</p><table><tbody><tr><td><p>c d</p></td><td><p>e</p></td></tr><tr><td><p></p></td><td><p>f</p></td></tr>"
        "</tbody></table>"_s << u"ed.commands.setTextSelection(3); ed.commands.insertEquation();"_s;
    QTest::newRow("formatting inside a word, no-break spaces and a formula")
        << u"<p>wo<strong>rd</strong> a&nbsp;b c\u2003d</p><div data-type=\"equation\" data-latex=\"x + y\"></div><p>e</p>"_s
        << u"ed.commands.setTextSelection({from: 2, to: 18});"_s;
    QTest::newRow("a code block keeps its line breaks") << QString()
        << u"ed.commands.setContent({type: 'doc', content: [{type: 'codeBlock', content: [{type: 'text', "
           "text: 'a\\nb  c\\r\\n\\nd '}]}, {type: 'paragraph', content: [{type: 'text', text: 'e'}]}]});"_s;
    QTest::newRow("a selection across blocks and inside words") << manyBlocks
        << u"ed.commands.setTextSelection({from: 12, to: 33});"_s;
    QTest::newRow("a selection of blanks") << QString() << paragraphs({u"one   two"_s})
        + u"ed.commands.setTextSelection({from: 5, to: 7});"_s;
    QTest::newRow("a selection splitting a surrogate pair") << QString()
        << paragraphs({u"a\U0001F600b \U0001F600"_s}) + u"ed.commands.setTextSelection({from: 3, to: 7});"_s;
    QTest::newRow("everything selected") << manyBlocks << u"ed.commands.selectAll();"_s;
    QTest::newRow("one block of many edited") << manyBlocks
        << u"ed.commands.insertContentAt(20, ' new words '); ed.commands.setTextSelection({from: 8, to: 40});"_s;
    // An edit made once the page counted the sheet: a block filled between
    // two that end and start a surrogate pair parts it; one taken away from
    // between them joins it.
    const auto later = [](const QString& edit) {
        return u"window.__editing = true; setTimeout(() => { %1; window.__editing = false; }, 150);"_s.arg(edit);
    };
    QTest::newRow("lone surrogates parted by a later edit") << QString()
        << paragraphs({u"x"_s + QChar(0xD83D), QString(QChar(0xDE00)) + u"y"_s, QString(QChar(0xD83D)), QString(),
                       QString(QChar(0xDE00))})
               + later(u"ed.commands.insertContentAt(12, 'z')"_s);
    QTest::newRow("lone surrogates joined by a later edit") << QString()
        << paragraphs({u"x"_s + QChar(0xD83D), QString(QChar(0xDE00)) + u"y"_s, QString(QChar(0xD83D)), u"z"_s,
                       QString(QChar(0xDE00))})
               + later(u"ed.commands.deleteRange({from: 11, to: 14})"_s);
    QTest::newRow("blocks split and joined") << manyBlocks
        << u"ed.chain().setTextSelection(13).splitBlock().run(); ed.commands.setTextSelection(8); "
           "ed.commands.joinBackward(); ed.chain().setTextSelection({from: 3, to: 30}).deleteSelection().run();"_s;
}

void EditorWebViewTest::theStatisticsCountAsTheSheetIsCounted()
{
    QFETCH(QString, html);
    QFETCH(QString, script);
    OpenEditor& editor = sharedEditor();
    loadShared(html.isEmpty() ? u"<p></p>"_s : html);
    evaluate(editor.page(), u"(function () { const ed = document.querySelector('.ProseMirror').editor; %1 })(); 0"_s.arg(script));
    // A script may go on editing later, each edit after the page counted the one before.
    QVERIFY(EventLoopWait::until([&] { return evaluate(editor.page(), u"window.__editing !== true"_s).toBool(); },
                                 pageAnswerWaitMs));
    const QVariantList counted = evaluate(editor.page(), QString::fromUtf8(statisticsCountedWhole)).toList();
    QCOMPARE(counted.size(), 4);
    const TiptapStats expected{countWordsInHTML(counted[0].toString()), counted[1].toLongLong(),
                               countWordsInHTML(counted[2].toString()), counted[3].toLongLong()};
    QTRY_COMPARE_WITH_TIMEOUT(m_sharedStats.value_or(TiptapStats{-1, -1, -1, -1}), expected, 5000);
}

void EditorWebViewTest::eachChangeIsReportedFromItsOwnTaskWithoutAPause_data()
{
    QTest::addColumn<int>("paragraphs");  // of 100 words each

    QTest::newRow("a short sheet") << 3;
    QTest::newRow("200,000 words") << 2000;
}

// However long the sheet, a change is reported from the task that made it,
// once the task is done: it waits neither for the writer to pause nor for a
// task of its own, which a page busy with keys gives no turn. Changes made
// in one task go in one report.
void EditorWebViewTest::eachChangeIsReportedFromItsOwnTaskWithoutAPause()
{
    QFETCH(int, paragraphs);
    OpenEditor& editor = sharedEditor();
    loadShared(sheetOfParagraphs(paragraphs));
    // The sheet's first report, sent whole, is out of the way.
    reveal(editor, 1, 1);
    QTest::keyClicks(editor.view->focusProxy(), u"x"_s);
    QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
    recordContentReports(editor);
    evaluate(editor.page(), u"window.__inChange = false; window.__reportsInAChangesTask = 0; 0"_s);
    stepBeforePagePosts(editor, u"inTask"_s, uR"((body, post) => {
      if (body && body.type === 'contentChanged' && window.__inChange) window.__reportsInAChangesTask++;
      post(body);
    })"_s);

    // Changes in tasks that keep the page busy until the next is due (a page
    // that is never idle), a fifth of a second apart, then a fiftieth; the
    // last task makes three changes.
    evaluate(editor.page(), uR"((function () {
      const ed = document.querySelector('.ProseMirror').editor;
      const channel = new MessageChannel();
      const tasks = [[200, 'a'], [200, 'b'], [20, 'c'], [20, 'def']];
      window.__typed = false;
      let step = 0;
      channel.port1.onmessage = () => {
        const [busy, letters] = tasks[step];
        const until = performance.now() + busy;
        while (performance.now() < until) {}
        window.__inChange = true;
        for (const letter of letters) ed.commands.insertContentAt(1, letter);
        // The task ends here; the flag with it.
        setTimeout(() => { window.__inChange = false; }, 0);
        step += 1;
        if (step < tasks.length) channel.port2.postMessage(null);
        else window.__typed = true;
      };
      channel.port2.postMessage(null);
      return 0; })())"_s);
    QVERIFY(EventLoopWait::until([&] { return evaluate(editor.page(), u"window.__typed"_s).toBool(); },
                                 pageAnswerWaitMs));
    QVERIFY(EventLoopWait::until(
        [&] { return editor.bridge()->latestHtml().startsWith(u"<p>fedcbax"_s); }, pageAnswerWaitMs));
    QCOMPARE(evaluate(editor.page(), u"window.__reportsInAChangesTask"_s).toInt(), 4);
    QCOMPARE(evaluate(editor.page(), u"window.__contentReports"_s).toInt(), 4);
    QVERIFY(!contentReportsSent(editor).constLast().toMap().value(u"whole"_s).toBool());
}

void EditorWebViewTest::aLongSheetTypedWithoutAPauseIsReportedWhileThePageIsBusy()
{
    OpenEditor& editor = sharedEditor();
    loadShared(sheetOfParagraphs(2000));
    recordContentReports(editor);
    evaluate(editor.page(), u"window.__changes = 0; window.__reportMessagesBehind = []; window.__reportMessages = 0; 0"_s);
    stepBeforePagePosts(editor, u"behind"_s, uR"((body, post) => {
      if (body && (body.type === 'contentChanged' || body.type === 'contentPart')) window.__reportMessages++;
      if (body && body.type === 'contentChanged') window.__reportMessagesBehind.push(window.__changes);
      post(body);
    })"_s);

    // A change every tenth of a second, each a task of its own that keeps the
    // page busy until the next is due: as on a busy page that has the next
    // key to handle before any timer or task of its own gets its turn. The
    // sheet's first report goes whole, in parts, from inside the changes
    // too: every part has left, and each change has been reported, before
    // the next change, though the typing never pauses.
    evaluate(editor.page(), uR"((function () {
      const ed = document.querySelector('.ProseMirror').editor;
      const channel = new MessageChannel();
      window.__typed = false;
      channel.port1.onmessage = () => {
        const next = performance.now() + 100;
        while (performance.now() < next) {}
        ed.commands.insertContentAt(1, 'a');
        window.__changes += 1;
        if (window.__changes === 30) {
          window.__partsWhileTyping = window.__reportMessages;
          window.__typed = true;
          return;
        }
        channel.port2.postMessage(null);
      };
      channel.port2.postMessage(null);
      return 0; })())"_s);
    QVERIFY(EventLoopWait::until([&] { return evaluate(editor.page(), u"window.__typed"_s).toBool(); }, pageAnswerWaitMs));
    const QVariantList behind = evaluate(editor.page(), u"window.__reportMessagesBehind"_s).toList();
    QCOMPARE(behind.size(), 30);
    // The whole text's last parts leave in the next change's task, before its own report.
    QVERIFY(behind.first().toInt() <= 2);
    for (qsizetype i = 1; i < behind.size(); ++i)
        QVERIFY2(behind.at(i).toInt() == i + 1,
                 qPrintable(u"report %1 left after change %2"_s.arg(i + 1).arg(behind.at(i).toInt())));
    const QVariantList sent = contentReportsSent(editor);
    QVERIFY(sent.first().toMap().value(u"whole"_s).toBool());
    // The whole text's parts before the reports after it.
    QVERIFY(evaluate(editor.page(), u"window.__partsWhileTyping"_s).toInt() > behind.size());
    QCOMPARE(flushAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
    QVERIFY(editor.bridge()->latestHtml().startsWith(u"<p>"_s + QString(30, u'a') + u"word"_s));
}

void EditorWebViewTest::theReportsHoldTheSheetAsTheEditorWritesItOut_data()
{
    QTest::addColumn<QString>("html");

    // A paragraph first, where the first keys go; the rest sits after it.
    QTest::newRow("marks and a link") << u"<p>x</p><p>plain <strong>bold</strong> <em>it</em> <u>under</u> <s>gone</s> "
        "<code>a &lt; b</code> <a href=\"https://x.org/?a=1&amp;b=2\">link</a> <mark data-color=\"#c8e6c9\">lit</mark> "
        "<mark>marked</mark> <strong><em>both</em></strong></p>"_s;
    QTest::newRow("notes, comments and headings") << u"<p>x</p><h1>One</h1><p>a <span data-annotation=\"why &quot;so&quot;\">"
        "noted</span><span data-annotation=\"why &quot;so&quot;\"><strong> on</strong></span> <span data-comment=\"\">"
        "aside</span></p><h2>Two <span data-annotation=\"n\">in a heading</span></h2><h3>Three</h3>"_s;
    QTest::newRow("lists within lists and a quote") << u"<p>x</p><ul><li><p>a</p><ol><li><p>b</p></li><li><p></p></li></ol>"
        "</li><li><p>c</p></li></ul><blockquote><p>q</p><ul><li><p>r</p></li></ul></blockquote>"_s;
    QTest::newRow("a table") << u"<p>x</p><table><tbody><tr><th><p>h</p></th><th><p></p></th></tr><tr><td><p>c <em>d</em>"
        "</p></td><td colspan=\"1\"><p>e</p><p>f</p></td></tr></tbody></table>"_s;
    QTest::newRow("images, rules and empty paragraphs") << u"<p>x</p><p></p><img src=\"data:image/gif;base64,R0lGODlh\" "
        "alt=\"a &lt;b&gt; &quot;c&quot;\"><hr><p></p><p></p><img src=\"data:image/gif;base64,R0lGODlh\">"_s;
    QTest::newRow("hard breaks and code") << u"<p>x</p><p>a<br>b<br><br></p><pre><code>if (a &lt; b) {\n  c = \"d\";\n}\n</code>"
        "</pre><pre><code class=\"language-js\">x</code></pre>"_s;
    QTest::newRow("a formula and a table of contents") << u"<p>x</p><nav data-type=\"toc\"></nav><h1>T</h1>"
        "<div data-type=\"equation\" data-latex=\"a^2 &lt; \\frac{b}{c}\"></div><p>after</p>"_s;
    QTest::newRow("text that JSON and HTML escape") << u"<p>x</p><p>\"quoted\" back\\slash &lt;tag&gt; &amp; &nbsp;"
        "\u00a0\u2028\u2029 \U0001F600 caf\u00e9 \t tab</p><p>\u00bd &#x1F469;&#x200D;&#x1F467; &gt;&gt;</p>"_s;
}

// Whatever the sheet holds, the page reports it as the editor writes it out
// whole, the blocks that changed and those that did not, after keys that
// change a block, make new ones and join them again.
void EditorWebViewTest::theReportsHoldTheSheetAsTheEditorWritesItOut()
{
    QFETCH(QString, html);
    OpenEditor& editor = sharedEditor();
    LogCapture log;
    std::optional<DocumentOutline> outline;
    const QMetaObject::Connection outlines = QObject::connect(
        editor.bridge(), &TiptapBridge::outlineReported, [&](const DocumentOutline& o) { outline = o; });
    const auto guard = qScopeGuard([&] {
        QObject::disconnect(outlines);
        sendAndWait(editor, {{u"type"_s, u"setOutlineReporting"_s}, {u"enabled"_s, false}});
    });
    loadShared(html);
    sendAndWait(editor, {{u"type"_s, u"setOutlineReporting"_s}, {u"enabled"_s, true}});
    QWidget* keys = editor.view->focusProxy();
    const auto reportedAsWrittenOut = [&](const char* after) {
        QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
        const QJsonArray whole = writtenOutWhole(editor);
        QVERIFY2(whole.size() == 4, after);
        QVERIFY2(editor.bridge()->latestHtml() == whole[0].toString(), after);
        QVERIFY2(editor.bridge()->latestJson() == whole[1].toString(), after);
        QTRY_VERIFY2_WITH_TIMEOUT(outline == outlineOf(whole[2].toArray(), whole[3].toArray()), after, 5000);
    };

    reveal(editor, 2, 2);  // after the x
    QTest::keyClicks(keys, u"ab"_s);
    reportedAsWrittenOut("typing in the first block");
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClicks(keys, u"c\"<&"_s);
    reportedAsWrittenOut("a new block");
    QTest::keyClick(keys, Qt::Key_Home);
    QTest::keyClick(keys, Qt::Key_Backspace);
    reportedAsWrittenOut("two blocks joined");
    // The end of the sheet, inside its last block however deep.
    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(keys, u"de"_s);
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClicks(keys, u"f"_s);
    reportedAsWrittenOut("typing at the end");
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    reportedAsWrittenOut("undone");
    QCOMPARE(log.linesStartingWith(u"[Tiptap] JS error"_s), QStringList());
}

// Once a long sheet has been reported, a report after a few keys writes out
// the block they changed, not the sheet: its work does not grow with the
// sheet. Nor does finding the outline it sends along, or the headings of the
// table of contents at the sheet's top, drawn again at every key.
void EditorWebViewTest::aReportOnALongSheetWritesOutOnlyTheBlocksThatChanged()
{
    OpenEditor& editor = sharedEditor();
    const QString contents = u"<nav data-type=\"toc\" class=\"toc\"></nav>"_s;
    loadShared(contents + sheetOfParagraphs(2000));
    sendAndWait(editor, {{u"type"_s, u"setOutlineReporting"_s}, {u"enabled"_s, true}});
    const auto guard = qScopeGuard(
        [&] { sendAndWait(editor, {{u"type"_s, u"setOutlineReporting"_s}, {u"enabled"_s, false}}); });
    QWidget* keys = editor.view->focusProxy();
    reveal(editor, 6, 6);  // after the first word
    QTest::keyClicks(keys, u"a"_s);
    QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);

    QString word = u"worda"_s;
    for (const QString& typed : {u"bc"_s, u"d"_s}) {
        word += typed;
        countWriteOutWork(editor);
        QTest::keyClicks(keys, typed);
        QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
        const QVariantMap work = evaluate(editor.page(), u"window.__writeOutWork"_s).toMap();
        qInfo("after %lld key(s): %d nodes written out as JSON, %d as HTML, %d walked", qlonglong(typed.size()),
              work.value(u"json"_s).toInt(), work.value(u"html"_s).toInt(), work.value(u"walked"_s).toInt());
        // The changed paragraph and its text, and what the keys themselves walk; the
        // sheet has 2,000 paragraphs.
        QVERIFY(work.value(u"json"_s).toInt() < 100);
        QVERIFY(work.value(u"html"_s).toInt() < 100);
        QVERIFY(work.value(u"walked"_s).toInt() < 100);
        QVERIFY(editor.bridge()->latestHtml().startsWith(contents + u"<p>"_s + word + u" word"_s));
    }
}

void EditorWebViewTest::aLongSheetSentWholeGoesInPartsAndIsTakenWhole_data()
{
    QTest::addColumn<bool>("flushed");
    QTest::newRow("at the page's pace") << false;
    QTest::newRow("flushed at once") << true;
}

// A long sheet's text sent whole leaves the page in parts, keys handled
// between them, or all at once for a flush; the host takes it whole, as
// the editor writes it out, though a part ends inside the characters that
// take two units (the sheet is full of them).
void EditorWebViewTest::aLongSheetSentWholeGoesInPartsAndIsTakenWhole()
{
    QFETCH(bool, flushed);
    OpenEditor& editor = sharedEditor();
    LogCapture log;
    const QString paragraph = u"<p>"_s + QString(u"\U0001F600"_s).repeated(200) + u"</p>"_s;
    loadShared(paragraph.repeated(1000));
    evaluate(editor.page(), u"window.__parts = 0; 0"_s);
    stepBeforePagePosts(editor, u"parts"_s, uR"((body, post) => {
      if (body && body.type === 'contentPart') window.__parts++;
      post(body);
    })"_s);
    QWidget* keys = editor.view->focusProxy();
    reveal(editor, 3, 3);  // after the first character
    QTest::keyClicks(keys, u"ab"_s);
    if (flushed)
        QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
    else
        QVERIFY(EventLoopWait::until([&] { return editor.bridge()->latestHtml().startsWith(u"<p>\U0001F600ab"_s); },
                                     20000));
    // Its HTML and its JSON each longer than a part.
    QCOMPARE(evaluate(editor.page(), u"window.__parts"_s).toInt(), 2);
    const QJsonArray whole = writtenOutWhole(editor);
    QCOMPARE(whole.size(), 4);
    QVERIFY(editor.bridge()->latestHtml() == whole[0].toString());
    QVERIFY(editor.bridge()->latestJson() == whole[1].toString());
    QCOMPARE(log.linesStartingWith(u"[Tiptap] JS error"_s), QStringList());
}

void EditorWebViewTest::theReportsAfterTheFirstCarryOnlyWhatChanged_data()
{
    // 300 paragraphs of 100 words: each paragraph is 501 positions long.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("inserted");  // by the editor's command, after the keys

    QTest::newRow("at the start") << 1 << u"ab"_s << QString();
    QTest::newRow("in the middle") << 150 * 501 + 3 << u"cd"_s << QString();
    QTest::newRow("a new block in the middle") << 150 * 501 + 500 << u"\ne"_s << QString();
    QTest::newRow("at the end") << 300 * 501 - 1 << u"\nf"_s << QString();
    // The second goes before the first: the two share their first UTF-16 unit.
    QTest::newRow("one surrogate pair before another") << 2 << QString() << u"😁"_s;
}

// After its first report on a sheet the page sends only what an edit
// changed, wherever it is in the sheet, and the host holds, after a flush,
// the sheet exactly as the editor writes it out.
void EditorWebViewTest::theReportsAfterTheFirstCarryOnlyWhatChanged()
{
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, inserted);
    OpenEditor& editor = sharedEditor();
    loadShared(sheetOfParagraphs(300));
    recordContentReports(editor);
    QWidget* typing = editor.view->focusProxy();
    const auto typeAt = [&](int at, const QString& text) {
        reveal(editor, at, at);
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(typing, Qt::Key_Return);
            QTest::keyClicks(typing, lines[i]);
        }
    };
    const auto heldAsWrittenOut = [&](const char* after) {
        QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
        const QJsonArray whole = writtenOutWhole(editor);
        QVERIFY2(whole.size() == 4, after);
        QVERIFY2(editor.bridge()->latestHtml() == whole[0].toString(), after);
        QVERIFY2(editor.bridge()->latestJson() == whole[1].toString(), after);
    };

    // The first report on the sheet sends it whole.
    typeAt(1, u"z"_s);
    heldAsWrittenOut("the first report");
    if (!inserted.isEmpty()) {
        reveal(editor, caret, caret);
        evaluate(editor.page(), u"document.querySelector('.ProseMirror').editor.commands.insertContent('\\u{1F600}'); 0"_s);
        heldAsWrittenOut("the first surrogate pair");
    }
    typeAt(caret, keys);
    if (!inserted.isEmpty())
        evaluate(editor.page(), u"document.querySelector('.ProseMirror').editor.commands.insertContentAt(%1, %2); 0"_s
                                    .arg(caret)
                                    .arg(QString::fromUtf8(QJsonDocument(QJsonArray{inserted}).toJson(QJsonDocument::Compact))
                                             .mid(1)
                                             .chopped(1)));
    heldAsWrittenOut("the edit");

    const QVariantList sent = contentReportsSent(editor);
    QVERIFY(sent.size() >= 2);
    QVERIFY(sent.first().toMap().value(u"whole"_s).toBool());
    for (qsizetype i = 1; i < sent.size(); ++i) {
        const QVariantMap report = sent[i].toMap();
        QVERIFY2(!report.value(u"whole"_s).toBool(), qPrintable(QString::number(i)));
        // The sheet's HTML alone is some 150,000 characters.
        QVERIFY2(report.value(u"length"_s).toInt() < 2000, qPrintable(report.value(u"length"_s).toString()));
    }
}

// A report the host cannot apply (here: the host's text forced to another
// report's number) makes the host ask for the text whole; the flush ends
// with the sheet as the page holds it.
void EditorWebViewTest::aReportTheHostCannotApplyIsSentWholeAgain()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>one</p><p>two</p><p>three</p>"_s);
    recordContentReports(editor);
    QWidget* keys = editor.view->focusProxy();
    reveal(editor, 4, 4);  // after "one"
    QTest::keyClicks(keys, u"!"_s);
    QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
    QCOMPARE(editor.bridge()->latestHtml(), u"<p>one!</p><p>two</p><p>three</p>"_s);

    editor.bridge()->receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"contentChanged"_s},
                                                      {u"sheetId"_s, editor.bridge()->currentSheetId()},
                                                      {u"report"_s, 1000000},
                                                      {u"html"_s, u"<p>one!</p><p>tw</p><p>three</p>"_s},
                                                      {u"json"_s, u"{}"_s}});
    reveal(editor, 10, 10);  // after "two"
    QTest::keyClicks(keys, u"?"_s);
    QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);
    const QJsonArray whole = writtenOutWhole(editor);
    QCOMPARE(editor.bridge()->latestHtml(), u"<p>one!</p><p>two?</p><p>three</p>"_s);
    QCOMPARE(editor.bridge()->latestHtml(), whole[0].toString());
    QCOMPARE(editor.bridge()->latestJson(), whole[1].toString());
    QCOMPARE(editor.contents.last().first, whole[0].toString());

    // The edit that did not fit, then the text whole.
    const QVariantList sent = contentReportsSent(editor);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[1].toMap().value(u"whole"_s).toBool(), false);
    QCOMPARE(sent[2].toMap().value(u"whole"_s).toBool(), true);
}

// Switching sheets right after an edit: the page's last reports on the sheet
// left, each an edit of the one before, reach the host once it shows the
// next sheet, and give that sheet's road its whole text, the last of them
// the last words. Keys that reach the page in frames of their own (as on a
// busy machine) are reported one frame at a time: here they come in two.
void EditorWebViewTest::theLastEditsOfASheetLeftReachItsRoadWhole()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>one</p><p>two</p>"_s);
    const QString left = editor.bridge()->currentSheetId();
    QWidget* keys = editor.view->focusProxy();
    reveal(editor, 9, 9);  // after "two"
    QTest::keyClicks(keys, u" and"_s);
    QCOMPARE(flushBehindKeysAndWait(*editor.bridge()), TiptapBridge::FlushOutcome::complete);

    holdMessages(editor);
    QTest::keyClicks(keys, u" la"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(editor.page(), u"window.__held.some((body) => body.type === 'contentChanged')"_s).toBool(), 5000);
    QTest::keyClicks(keys, u"st"_s);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(editor.page(), u"document.querySelector('.ProseMirror').editor.getHTML()"_s)
                                  .toString(),
                              u"<p>one</p><p>two and last</p>"_s, 5000);
    const QJsonArray lastWords = writtenOutWhole(editor);
    QList<QStringList> reported;
    const QMetaObject::Connection connection = QObject::connect(
        editor.bridge(), &TiptapBridge::leftDocumentReported,
        [&](const QString& id, const QString& html, const QString& json) { reported.append({id, html, json}); });
    const auto guard = qScopeGuard([&] { QObject::disconnect(connection); });
    loadShared(u"<p>next</p>"_s);
    const QStringList held = releaseHeldMessages(editor);
    QVERIFY(held.contains(u"contentChanged edit"_s));
    const qsizetype reports = held.filter(u"contentChanged"_s).size();
    QVERIFY2(reports >= 2, qPrintable(held.join(u", "_s)));

    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), reports, 5000);
    for (const QStringList& report : std::as_const(reported))
        QCOMPARE(report.first(), left);
    QCOMPARE(reported.last(), (QStringList{left, lastWords[0].toString(), lastWords[1].toString()}));
    QCOMPARE(editor.bridge()->latestHtml(), u"<p>next</p>"_s);
}

void EditorWebViewTest::aSplitAtTheCaretCoversTheWholeSheet()
{
    OpenEditor& editor = sharedEditor();
    const QString whole = u"<p>One</p><p>Two</p><ul><li><p>a</p></li><li><p>b</p></li></ul>"_s;
    loadShared(whole);

    reveal(editor, 6, 6);  // the start of "Two"
    std::optional<SplitParts> parts = splitAtCaret(editor);
    QVERIFY(parts);
    QCOMPARE(parts->whole, whole);
    QCOMPARE(parts->before, u"<p>One</p>"_s);
    QCOMPARE(parts->before + parts->after, whole);

    reveal(editor, 18, 18);  // the start of the second list item
    parts = splitAtCaret(editor);
    QVERIFY(parts);
    QCOMPARE(parts->after, u"<ul><li><p>b</p></li></ul>"_s);

    reveal(editor, 3, 3);  // inside "One"
    parts = splitAtCaret(editor);
    QVERIFY(parts);
    QCOMPARE(parts->before, u"<p>On</p>"_s);
    QCOMPARE(textOf(parts->before) + textOf(parts->after), textOf(whole));
}
void EditorWebViewTest::undoRightAfterLoadingKeepsTheSheet()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>First sheet</p>"_s);
    const qsizetype reports = editor.contents.size();
    reveal(editor, 12, 12);
    QTest::keyClicks(editor.view->focusProxy(), u"x"_s);
    QTRY_COMPARE_WITH_TIMEOUT(editor.contents.size(), reports + 1, 5000);

    // Loading is not an edit: undo neither empties the sheet nor brings back
    // the previous sheet's typing.
    loadShared(u"<p>Second sheet</p>"_s);
    reveal(editor, 1, 1);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(documentHtml(editor), u"<p>Second sheet</p>"_s);
    QTest::qWait(int(TiptapBridge::writeSpacing().count()) + 200);
    QCOMPARE(editor.contents.size(), reports + 1);
}
void EditorWebViewTest::aLoadedSheetReceivesDocumentThenAppearanceThenFocus()
{
    TimedPageSink* timed = nullptr;
    auto editor = openEditor(u"<p>Order</p>"_s, u"O#0"_s, [&](OpenEditor& opened) {
        recordReceivedCommands(opened);
        timed = new TimedPageSink(opened.page());
        opened.bridge()->setScriptSink(timed);
    });
    // However slow the machine: the focus comes last, and no sooner than its delay.
    QVERIFY(EventLoopWait::until([&] { return receivedCommandTypes(*editor).contains(u"focus"_s); }, 10000));

    const QStringList afterReady{u"setContent"_s, u"applyTheme"_s, u"setSpellCheck"_s, u"setTypewriter"_s,
                                 u"setFocusMode"_s, u"setDropCap"_s, u"setOutlineReporting"_s, u"readAloudInit"_s,
                                 u"focus"_s};
    QCOMPARE(receivedCommandTypes(*editor), afterReady);
    QCOMPARE(timed->sent.size(), 6 + afterReady.size());  // the appearance sent before "ready" was lost
    const auto& readAloud = timed->sent[timed->sent.size() - 2];
    const auto& focus = timed->sent.last();
    QCOMPARE(readAloud.first, u"readAloudInit"_s);
    const qint64 focusDelay = focus.second - readAloud.second;
    QVERIFY2(focusDelay >= 95, qPrintable(QString::number(focusDelay)));

    // A new document on a ready page brings the appearance along once, even
    // when it did not change; an unchanged appearance alone sends nothing.
    TiptapWebView::Appearance appearance;
    appearance.themeVars = {{u"bg"_s, u"#FFFFFF"_s}, {u"fg"_s, u"#262626"_s}};
    editor->view->updateEditor(u"<p>Next</p>"_s, u"N#0"_s, appearance);
    editor->view->updateEditor(u"<p>Changed html, same id</p>"_s, u"N#0"_s, appearance);
    QCOMPARE(receivedCommandTypes(*editor).mid(afterReady.size()), afterReady.mid(0, 7));
    QCOMPARE(documentHtml(*editor), u"<p>Next</p>"_s);
}

void EditorWebViewTest::theConsoleIsForwardedAndStillRuns()
{
    OpenEditor& editor = sharedEditor();
    LogCapture log;
    evaluate(editor.page(), u"console.warn('a', 2)"_s);
    QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(u"[Tiptap JS] warn: a 2"_s), 5000);
    // The replaced console function still ran: the web engine logged it too.
    QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(u"a 2"_s), 5000);
}

void EditorWebViewTest::theEditorNeverNavigatesOrOpensWindows()
{
    OpenEditor& editor = sharedEditor();
    const int readyBefore = editor.readyCount;
    loadShared(u"<p><a href=\"https://example.invalid/page\">a link</a> and text</p>"_s);
    const QUrl start = editor.page()->url();
    QCOMPARE(start, EditorWebRuntime::editorStartUrl());

    const QVariantList box = evaluate(editor.page(), uR"(
        (function () { const r = document.querySelector('.ProseMirror a').getBoundingClientRect();
                       return [r.left + r.width / 2, r.top + r.height / 2]; })())"_s).toList();
    QCOMPARE(box.size(), 2);
    const QPoint link(int(box[0].toDouble()), int(box[1].toDouble()));
    QTest::mouseClick(editor.view->focusProxy(), Qt::LeftButton, {}, link);
    QTest::mouseClick(editor.view->focusProxy(), Qt::LeftButton, Qt::ControlModifier, link);

    // Right after a click the page may ask for a pop-up; it is never made.
    evaluate(editor.page(), u"window.__popup = window.open('tarnwicket://app/index.html'); 0"_s);
    evaluate(editor.page(), u"location.href = 'tarnwicket://app/other.html'; 0"_s);
    QTest::qWait(500);

    QCOMPARE(editor.page()->url(), start);
    QCOMPARE(evaluate(editor.page(), u"window.__popup === null || window.__popup.closed"_s).toBool(), true);
    QCOMPARE(editor.readyCount, readyBefore);
    QVERIFY(documentHtml(editor).contains(u"a link"_s));
}

void EditorWebViewTest::aReloadIsRefusedAndTheDocumentStays()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>Keep me</p>"_s);
    const int readyBefore = editor.readyCount;
    evaluate(editor.page(), u"location.reload(); 0"_s);
    editor.page()->triggerAction(QWebEnginePage::Reload);
    editor.page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    QTest::qWait(500);
    QCOMPARE(editor.readyCount, readyBefore);
    QCOMPARE(documentHtml(editor), u"<p>Keep me</p>"_s);
}

namespace {

// The page's actions that would take the editor page away or show it as a web page.
QList<QAction*> navigationActions(QWebEnginePage* page)
{
    QList<QAction*> actions;
    for (const auto action : {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload,
                              QWebEnginePage::ReloadAndBypassCache, QWebEnginePage::Stop, QWebEnginePage::SavePage,
                              QWebEnginePage::ViewSource, QWebEnginePage::InspectElement,
                              QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
                              QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::DownloadImageToDisk})
        actions.append(page->action(action));
    return actions;
}

QStringList menuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? u"|"_s : action->text());
    return texts;
}

}  // namespace

void EditorWebViewTest::theContextMenuOffersOnlyEditingAndSpelling()
{
    OpenEditor& editor = sharedEditor();
    const QList<QAction*> forbidden = navigationActions(editor.page());

    // On a misspelled word: its suggestions and the editing entries.
    editor.view->setContextMenuPolicy(Qt::CustomContextMenu);
    loadShared(u"<p>A <em>wrld</em> here</p>"_s);
    sendAndWait(editor, {{u"type"_s, u"setSpellCheck"_s}, {u"enabled"_s, true}});
    editor.view->setFocus();
    reveal(editor, 12, 12);
    QTest::keyClicks(editor.view->focusProxy(), u" "_s);  // checking starts with typing
    auto misspelled = [&] {
        QSignalSpy requested(editor.view.get(), &QWidget::customContextMenuRequested);
        QTest::mouseClick(editor.view->focusProxy(), Qt::RightButton, {}, centreOf(editor, u"'.ProseMirror em'"_s));
        requested.wait(5000);
        QWebEngineContextMenuRequest* request = editor.view->lastContextMenuRequest();
        return request ? request->misspelledWord() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(misspelled(), u"wrld"_s, 15000);
    const std::unique_ptr<QMenu> menu(editor.view->createEditorContextMenu());
    const QStringList texts = menuTexts(*menu);
    QVERIFY2(texts.contains(u"world"_s), qPrintable(texts.join(u", "_s)));
    QVERIFY2(texts.contains(editor.page()->action(QWebEnginePage::Paste)->text()), qPrintable(texts.join(u", "_s)));
    for (QAction* action : menu->actions())
        QVERIFY2(!forbidden.contains(action), qPrintable(action->text()));
    QVERIFY(!texts.startsWith(u"|"_s) && !texts.endsWith(u"|"_s) && !texts.join(u","_s).contains(u"|,|"_s));
    sendAndWait(editor, {{u"type"_s, u"setSpellCheck"_s}, {u"enabled"_s, false}});

    // The menu a right-click really opens is that one.
    editor.view->setContextMenuPolicy(Qt::DefaultContextMenu);
    QTest::mouseClick(editor.view->focusProxy(), Qt::RightButton, {}, centreOf(editor, u"'.ProseMirror p'"_s));
    QMenu* shown = nullptr;
    QVERIFY(EventLoopWait::until([&] { return (shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000));
    QVERIFY(!shown->actions().isEmpty());
    for (QAction* action : shown->actions())
        QVERIFY2(!forbidden.contains(action), qPrintable(action->text()));
    shown->close();
}

void EditorWebViewTest::commentsAndNotesHaveOneMarkup()
{
    OpenEditor& editor = sharedEditor();
    // The forms written until now load with their marks and are written anew.
    loadShared(uR"(<p><span data-type="comment" class="comment">aside</span> and )"
               uR"(<span class="annotation" data-note="why" title="why">noted</span></p>)"_s);
    QCOMPARE(documentHtml(editor), uR"(<p><span data-comment="">aside</span> and <span data-annotation="why">noted</span></p>)"_s);

    // What the importers write keeps its comment marks and notes.
    AttributedText text;
    TextAttributes comment;
    comment.twComment = true;
    TextAttributes both = comment;
    both.twAnnotation = u"a \"note\" & more"_s;
    text.append(u"Said "_s, {});
    text.append(u"quietly"_s, comment);
    text.append(u" and "_s, {});
    text.append(u"pointedly"_s, both);
    const QString imported = DocumentImporter::html(text);
    QVERIFY2(imported.contains(u"<span data-comment>"_s), qPrintable(imported));
    loadShared(imported);
    QCOMPARE(documentHtml(editor), uR"(<p>Said <span data-comment="">quietly</span> and )"
                                   uR"(<span data-annotation="a &quot;note&quot; &amp; more"><span data-comment="">pointedly</span></span></p>)"_s);
}

void EditorWebViewTest::theEditorFontReachesThePageAsAQuotedName()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>Type</p>"_s);
    const QString family = uR"(getComputedStyle(document.querySelector('.ProseMirror')).fontFamily)"_s;
    for (const QString& name : {u"3270 Nerd Font"_s, u"Font Awesome 6 Free"_s}) {
        const QMap<QString, QString> variables
            = EditorTheme::variables(ThemePalette::builtIn(false), name, 16, ContentWidth::standard);
        QJsonObject vars;
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            vars.insert(it.key(), it.value());
        sendAndWait(editor, {{u"type"_s, u"applyTheme"_s}, {u"vars"_s, vars}});
        QCOMPARE(valueOf(editor, family).toString().section(u',', 0, 0), u'"' + name + u'"');
    }
    sendAndWait(editor, {{u"type"_s, u"applyTheme"_s},
                         {u"vars"_s, QJsonObject{{u"font-family"_s, QString::fromLatin1(EditorTheme::systemFontFamily)}}}});
    QVERIFY(valueOf(editor, family).toString().startsWith(u"-apple-system"_s));
}

void EditorWebViewTest::aBrokenCommandIsReportedAndThePageKeepsWorking()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>Still here</p>"_s);
    LogCapture log;
    evaluate(editor.page(), u"window.__tiptapReceive('not json {'); 0"_s);
    QTRY_COMPARE_WITH_TIMEOUT(log.linesStartingWith(u"[Tiptap] JS error: "_s).size(), 1, 5000);

    // Commands the page does not know are no error.
    editor.bridge()->send({{u"type"_s, u"noSuchCommand"_s}});
    editor.bridge()->send({{u"type"_s, u"command"_s}, {u"cmd"_s, u"noSuchInsert"_s}});
    QCOMPARE(documentHtml(editor), u"<p>Still here</p>"_s);
    QCOMPARE(log.linesStartingWith(u"[Tiptap] JS error: "_s).size(), 1);
}

void EditorWebViewTest::thePageLabelsItsControlsWithTheUIStrings()
{
    BracketTranslator translator;
    QCoreApplication::installTranslator(&translator);
    auto editor = openEditor(u"<p>Label me</p>"_s, u"T#0"_s);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(evaluate(editor->page(), u"window.__twStrings['Bold']"_s).toString(), u"[Bold]"_s);
    reveal(*editor, 1, 6);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(editor->page(), u"(document.querySelector('.selection-bar [data-command=bold]') || {}).ariaLabel || ''"_s)
            .toString(),
        u"[Bold]"_s, 5000);
    QCOMPARE(evaluate(editor->page(), u"document.querySelector('.selection-bar [data-command=requestLinkDialog]').title"_s)
                 .toString(),
             u"[Link\u2026]"_s);
}

void EditorWebViewTest::takingDownDeliversTheWaitingReportThenReleasesTheBridge()
{
    EditorController controller;
    auto older = openEditor(u"<p>Old</p>"_s, u"OLD#0"_s);
    TiptapBridge* olderBridge = older->bridge();
    controller.setActiveBridge(olderBridge);
    QObject::connect(olderBridge, &TiptapBridge::released, &controller,
                     [&controller, olderBridge] { controller.releaseBridge(olderBridge); });

    reveal(*older, 4, 4);
    QTest::keyClicks(older->view->focusProxy(), u"er"_s);
    QTRY_COMPARE_WITH_TIMEOUT(olderBridge->latestHtml(), u"<p>Older</p>"_s, 5000);
    QVERIFY(olderBridge->hasPendingChange());

    // What the page is told during the take-down, in order with the report.
    QStringList events;
    RecordingScriptSink page;
    olderBridge->setScriptSink(&page);
    QObject::connect(olderBridge, &TiptapBridge::contentChanged, [&](const QString& html) { events << html; });
    older->view.reset();
    events << page.types();
    QCOMPARE(events, (QStringList{u"<p>Older</p>"_s, u"readAloudStop"_s}));
    QCOMPARE(page.commands().last(), (QJsonObject{{u"type"_s, u"readAloudStop"_s}, {u"reason"_s, u"editorSwitch"_s}}));
    QVERIFY(controller.hasActiveEditor());  // the release comes on the next turn
    QTRY_VERIFY_WITH_TIMEOUT(!controller.hasActiveEditor(), 2000);

    // Taking down an older editor leaves a newer one active.
    auto first = openEditor(u"<p>1</p>"_s, u"1#0"_s);
    auto second = openEditor(u"<p>2</p>"_s, u"2#0"_s);
    TiptapBridge* firstBridge = first->bridge();
    controller.setActiveBridge(firstBridge);
    controller.setActiveBridge(second->bridge());
    QSignalSpy released(firstBridge, &TiptapBridge::released);
    QObject::connect(firstBridge, &TiptapBridge::released, &controller,
                     [&controller, firstBridge] { controller.releaseBridge(firstBridge); });
    first->view.reset();
    QTRY_COMPARE_WITH_TIMEOUT(released.count(), 1, 2000);
    QCOMPARE(controller.activeBridge(), second->bridge());
    QVERIFY(controller.hasActiveEditor());
}

// What the page's canvas shows at each of its first frames: the root's
// background, else the body's (as CSS carries it over), else the engine's own.
const char* firstFramesRecorder = R"JS(
(function () {
  window.__frames = [];
  function record() {
    const body = document.body;
    window.__frames.push([getComputedStyle(document.documentElement).backgroundColor,
                          body ? getComputedStyle(body).backgroundColor : '']);
    if (window.__frames.length < 20) requestAnimationFrame(record);
  }
  requestAnimationFrame(record);
})();
)JS";

void EditorWebViewTest::aDarkEditorIsDarkFromItsFirstFrame()
{
    const QColor night(0x1E, 0x1E, 0x1E);
    TiptapWebView view;
    QWebEngineScript recorder;
    recorder.setSourceCode(QString::fromUtf8(firstFramesRecorder));
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::MainWorld);
    view.page()->scripts().insert(recorder);
    view.resize(800, 600);
    view.show();
    TiptapWebView::Appearance dark;
    dark.themeVars = {{u"bg"_s, night.name()}, {u"fg"_s, u"#E0E0E0"_s}};
    view.updateEditor(u"<p>Late at night</p>"_s, u"night#0"_s, dark);
    // Until the page paints, the engine fills the view with the theme's background.
    QCOMPARE(view.page()->backgroundColor(), night);
    QVERIFY(EventLoopWait::until([&] { return view.bridge()->isEditorReady(); }, readyTimeoutMs));

    const QJsonArray frames =
        QJsonDocument::fromJson(evaluate(view.page(), u"JSON.stringify(window.__frames)"_s).toByteArray()).array();
    QVERIFY(!frames.isEmpty());
    for (const QJsonValue& frame : frames) {
        QColor shown = view.page()->backgroundColor();
        for (const QJsonValue& layer : frame.toArray()) {
            const std::optional<QColor> colour = cssColour(layer.toString());
            if (colour && colour->alpha() > 0) {
                shown = *colour;
                break;
            }
        }
        QCOMPARE(shown, night);
    }
}

void EditorWebViewTest::noInspectorPortIsOpenedByDefault()
{
    QVERIFY(qEnvironmentVariableIsEmpty("QTWEBENGINE_REMOTE_DEBUGGING"));
    QVERIFY(sharedEditor().bridge()->isEditorReady());
    QCOMPARE(listeningSocketsOfThisProcess(), 0);
}

// An editor whose page came back after its renderer ended goes, and the
// next editor is made at once, as a pane makes its new one: that editor's
// page starts as any other and shows its sheet. Each round ends the renderer
// of the page the round before made, as soon as it says it is ready; a page
// that failed to start did so in about one round of eight.
void EditorWebViewTest::anEditorMadeRightAfterARestartedOneWentStarts()
{
    m_shared.reset();  // its page may share the renderer
    auto editor = openEditor(u"<p>Round 0</p>"_s, u"ROUND#0"_s);
    QString sheet;
    for (int round = 1; round <= 12; ++round) {
        QSignalSpy restarted(editor->bridge(), &TiptapBridge::ready);
        QSignalSpy ended(editor->page(), &QWebEnginePage::renderProcessTerminated);
        QCOMPARE(::kill(editor->page()->renderProcessPid(), SIGKILL), 0);
        QVERIFY(ended.wait(10000));
        QVERIFY(EventLoopWait::until([&] { return !restarted.isEmpty(); }, readyTimeoutMs));

        editor.reset();
        editor = std::make_unique<OpenEditor>();
        editor->view = std::make_unique<TiptapWebView>();
        editor->view->resize(800, 600);
        editor->view->show();
        sheet = u"<p>Round %1</p>"_s.arg(round);
        editor->view->updateEditor(sheet, u"ROUND#%1"_s.arg(round), {});
        QVERIFY2(EventLoopWait::until([&] { return editor->bridge()->isEditorReady(); }, readyTimeoutMs),
                 qPrintable(u"round %1: the new editor's page never said it was ready"_s.arg(round)));
    }
    QCOMPARE(documentHtmlOf(editor->bridge()), sheet);
}

// A flush asked after the page's renderer ended waits for the page that
// replaces it and gets its words from there; once the page is left stopped
// (a second end soon after), it waits for nothing and keeps what the host
// holds.
void EditorWebViewTest::aFlushWaitsForThePageThatReplacesAnEndedOneOnly()
{
    m_shared.reset();  // its page may share the renderer
    auto editor = openEditor(u"<p>Kept</p>"_s, u"ENDED#0"_s);
    reveal(*editor, 5, 5);
    QTest::keyClicks(editor->view->focusProxy(), u" words"_s);
    QTRY_COMPARE_WITH_TIMEOUT(editor->bridge()->latestHtml(), u"<p>Kept words</p>"_s, 5000);

    LogCapture log;
    QSignalSpy ready(editor->bridge(), &TiptapBridge::ready);
    QSignalSpy ended(editor->page(), &QWebEnginePage::renderProcessTerminated);
    QCOMPARE(::kill(editor->page()->renderProcessPid(), SIGKILL), 0);
    QVERIFY(ended.wait(10000));
    QCOMPARE(flushAndWait(*editor->bridge()), TiptapBridge::FlushOutcome::complete);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(documentHtmlOf(editor->bridge()), u"<p>Kept words</p>"_s);
    QCOMPARE(editor->contents.last().first, u"<p>Kept words</p>"_s);
    QVERIFY(!editor->bridge()->hasPendingChange());
    QCOMPARE(log.linesStartingWith(u"[Tiptap] the editor page"_s),
             QStringList{u"[Tiptap] the editor page's renderer ended; flushes wait for the page that replaces it"_s});

    QSignalSpy endedAgain(editor->page(), &QWebEnginePage::renderProcessTerminated);
    QCOMPARE(::kill(editor->page()->renderProcessPid(), SIGKILL), 0);
    QVERIFY(endedAgain.wait(10000));
    QCOMPARE(flushAndWait(*editor->bridge()), TiptapBridge::FlushOutcome::unanswered);
    QCOMPARE(editor->contents.last().first, u"<p>Kept words</p>"_s);
    // Told once that the page is gone, and never that it failed to answer.
    QCOMPARE(log.linesStartingWith(u"[Tiptap] the editor page's renderer ended; flushes keep"_s).size(), 1);
    QCOMPARE(log.linesStartingWith(u"[Tiptap] the editor page did not answer"_s), QStringList());
    // A stopped page is loaded again only when asked; it is let finish
    // before the view goes, so that the next page made does not start in a
    // renderer being torn down.
    ready.clear();
    editor->view->reloadPage();
    QVERIFY(EventLoopWait::until([&] { return !ready.isEmpty(); }, readyTimeoutMs));
}

void EditorWebViewTest::aTableIsInsertedAndEditedFromItsBar()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>Before</p>"_s);
    reveal(editor, 7, 7);
    sendAndWait(editor, {{u"type"_s, u"command"_s}, {u"cmd"_s, u"table"_s}});
    QString html = documentHtml(editor);
    QCOMPARE(html.count(u"<tr>"_s), 3);
    QCOMPARE(html.count(u"<th>"_s), 3);
    QCOMPARE(html.count(u"<td>"_s), 6);

    // The caret is in the table: its bar shows and its buttons act on it.
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(editor, u"!!document.querySelector('.table-bar') && document.querySelector('.table-bar').offsetParent !== null"_s).toBool(), 5000);
    QCOMPARE(valueOf(editor, u"document.querySelector('.table-bar [data-command=addRowAfter]').textContent"_s).toString(), u"Add Row Below"_s);
    evaluate(editor.page(), u"document.querySelector('.table-bar [data-command=addColumnAfter]').dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); 0"_s);
    evaluate(editor.page(), u"document.querySelector('.table-bar [data-command=addRowAfter]').dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); 0"_s);
    html = documentHtml(editor);
    QCOMPARE(html.count(u"<tr>"_s), 4);
    QCOMPARE(html.count(u"<th>"_s), 4);
    evaluate(editor.page(), u"document.querySelector('.table-bar [data-command=deleteTable]').dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); 0"_s);
    QVERIFY(!documentHtml(editor).contains(u"<table"_s));
}

void EditorWebViewTest::theTableBarCoversNoTextAndFitsThePane_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide pane") << 800;
    QTest::newRow("pane beside the inspector") << 420;
    QTest::newRow("narrow pane") << 300;
}

void EditorWebViewTest::theTableBarCoversNoTextAndFitsThePane()
{
    QFETCH(int, width);
    OpenEditor& editor = sharedEditor();
    editor.view->resize(width, 600);
    const auto restoreSize = qScopeGuard([&] { editor.view->resize(800, 600); });
    loadShared(u"<p>Before</p><table><tbody><tr><th>A</th><th>B</th><th>C</th></tr>"
               "<tr><td>one</td><td>two</td><td>three</td></tr><tr><td>x</td><td>y</td><td>z</td></tr></tbody></table>"
               "<p>After</p>"_s);
    reveal(editor, 30, 30);  // in "one", under the header row
    QCOMPARE(valueOf(editor, u"getSelection().anchorNode.parentElement.closest('td').textContent"_s).toString(), u"one"_s);

    // Cells and the paragraphs around the table under the bar, buttons whose
    // label is cut or that stand outside the bar, and the bar's edges against
    // the page's.
    const QString layout = uR"((function () {
        const holder = document.querySelector('.table-bar')?.parentElement;
        if (!holder || !holder.isConnected || holder.style.visibility !== 'visible') return 'hidden';
        const bar = holder.getBoundingClientRect();
        const meets = (r) => r.left < bar.right && bar.left < r.right && r.top < bar.bottom && bar.top < r.bottom;
        const covered = [...document.querySelectorAll('.ProseMirror > p, .ProseMirror th, .ProseMirror td')]
            .filter((cell) => meets(cell.getBoundingClientRect())).map((cell) => cell.textContent);
        const cut = [...holder.querySelectorAll('button')].filter((button) => {
            const r = button.getBoundingClientRect();
            return button.scrollWidth > button.clientWidth || r.left < bar.left || r.right > bar.right + 0.5;
        }).map((button) => button.textContent);
        const page = document.documentElement.clientWidth;
        return 'covers [' + covered + '], cuts [' + cut + '], '
            + (bar.left >= 0 && bar.right <= page ? 'inside the page' : bar.left + '..' + bar.right + ' of ' + page);
    })())"_s;
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, layout).toString(), u"covers [], cuts [], inside the page"_s, 5000);
}

void EditorWebViewTest::equationsAreRenderedWithKatex()
{
    // The style sheet sits at the root of the page's folder, where the
    // export writer reads it, with the fonts it names.
    const QString assets = EditorAssets::rootFolder().value_or(QString());
    QVERIFY(QFileInfo(assets + u"/katex.min.css"_s).isFile());
    QVERIFY(QFileInfo(assets + u"/fonts/KaTeX_Main-Regular.woff2"_s).isFile());

    OpenEditor& editor = sharedEditor();
    LogCapture log;
    loadShared(u"<p>a^2+b^2=c^2</p>"_s);
    reveal(editor, 1, 12);
    sendAndWait(editor, {{u"type"_s, u"command"_s}, {u"cmd"_s, u"equation"_s}});
    const QString html = documentHtml(editor);
    QVERIFY2(html.startsWith(u"<div data-type=\"equation\" data-latex=\"a^2+b^2=c^2\"><span class=\"katex-display\">"_s), qPrintable(html));
    QVERIFY(html.contains(u"<math"_s));  // MathML too, for readers without the style sheet
    QCOMPARE(valueOf(editor, u"document.querySelectorAll('.ProseMirror .equation .katex-html').length"_s).toInt(), 1);
    // KaTeX's own style applies: its fonts, from the page's folder.
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(editor, u"getComputedStyle(document.querySelector('.ProseMirror .katex')).fontFamily"_s)
                                 .toString().contains(u"KaTeX_Main"_s), 5000);

    // A stored equation is read back from its source, and an empty one opens
    // its source field for typing.
    loadShared(html);
    QCOMPARE(documentHtml(editor), html);
    loadShared(u"<p>Then</p>"_s);
    reveal(editor, 5, 5);
    sendAndWait(editor, {{u"type"_s, u"command"_s}, {u"cmd"_s, u"equation"_s}});
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(editor, u"document.activeElement.className"_s).toString() == u"equation-source"_s, 5000);
    evaluate(editor.page(), u"document.activeElement.value = 'x_1'; document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})); 0"_s);
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(editor).contains(u"<div data-type=\"equation\" data-latex=\"x_1\">"_s), 5000);
    QCOMPARE(log.linesStartingWith(u"[Tiptap] JS error"_s), QStringList());
}

void EditorWebViewTest::theTableOfContentsFollowsTheHeadings()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<nav data-type=\"toc\"></nav><p>Text</p>"_s);
    QCOMPARE(valueOf(editor, u"document.querySelector('.ProseMirror .toc').textContent"_s).toString(),
             u"(No headings yet \u2014 add headings to build a table of contents.)"_s);

    loadShared(u"<nav data-type=\"toc\"></nav><h1>One</h1><p>Text</p><h2>Two</h2>"_s);
    const QString items = u"[...document.querySelectorAll('.ProseMirror .toc li')].map(li => li.className + ':' + li.textContent).join('|')"_s;
    QCOMPARE(valueOf(editor, items).toString(), u"toc-level-1:One|toc-level-2:Two"_s);
    reveal(editor, 10, 10);  // in "Text"
    sendAndWait(editor, {{u"type"_s, u"setHeading"_s}, {u"level"_s, 3}});
    QCOMPARE(valueOf(editor, items).toString(), u"toc-level-1:One|toc-level-3:Text|toc-level-2:Two"_s);

    // Choosing an entry takes the caret to its heading.
    QTest::mouseClick(editor.view->focusProxy(), Qt::LeftButton, {}, centreOf(editor, u"'.ProseMirror .toc li:nth-child(2) a'"_s));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, u"getSelection().anchorNode.parentElement.tagName"_s).toString(), u"H3"_s, 5000);
}

void EditorWebViewTest::findAndReplaceWorkThroughTheFindBar()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>The cat sat.</p><p>CAT and <strong>cat</strong>.</p>"_s);
    QVERIFY(valueOf(editor, u"document.querySelector('.find-bar').hidden"_s).toBool());
    sendAndWait(editor, {{u"type"_s, u"openFind"_s}});
    QVERIFY(!valueOf(editor, u"document.querySelector('.find-bar').hidden"_s).toBool());
    QCOMPARE(valueOf(editor, u"document.activeElement.className"_s).toString(), u"find-query"_s);
    QCOMPARE(valueOf(editor, u"document.querySelector('.find-bar [data-action=\"Replace All\"]').textContent"_s).toString(), u"Replace All"_s);

    QTest::keyClicks(editor.view->focusProxy(), u"cat"_s);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, u"document.querySelectorAll('.ProseMirror .find-match').length"_s).toInt(), 3, 5000);
    QCOMPARE(valueOf(editor, u"document.querySelector('.find-count').textContent"_s).toString(), u"1/3"_s);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Return);
    // The key reaches the page asynchronously.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, u"document.querySelector('.find-count').textContent"_s).toString(), u"2/3"_s, 5000);

    evaluate(editor.page(), u"document.querySelector('.find-replacement').value = 'dog'; 0"_s);
    evaluate(editor.page(), u"document.querySelector('.find-bar [data-action=\"Replace\"]').click(); 0"_s);
    QCOMPARE(documentHtml(editor), u"<p>The cat sat.</p><p>dog and <strong>cat</strong>.</p>"_s);
    evaluate(editor.page(), u"document.querySelector('.find-bar [data-action=\"Replace All\"]').click(); 0"_s);
    QCOMPARE(documentHtml(editor), u"<p>The dog sat.</p><p>dog and <strong>dog</strong>.</p>"_s);

    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(editor, u"document.querySelector('.find-bar').hidden"_s).toBool(), 5000);
    QCOMPARE(valueOf(editor, u"document.querySelectorAll('.ProseMirror .find-match').length"_s).toInt(), 0);
}

namespace {

// Where the Find bar's current match is: the index of its block and its
// offset in the block's text; and the count the bar shows.
QString findState(OpenEditor& editor)
{
    return valueOf(editor, uR"((() => {
        const current = document.querySelector('.ProseMirror .find-current');
        const count = document.querySelector('.find-count').textContent;
        const matches = document.querySelectorAll('.ProseMirror .find-match').length;
        if (!current) return `${count} (${matches} shown), none current`;
        const block = current.closest('.ProseMirror > *');
        const range = document.createRange();
        range.setStart(block, 0);
        range.setEnd(current, 0);
        const blocks = [...document.querySelector('.ProseMirror').children];
        return `${count} (${matches} shown), current in block ${blocks.indexOf(block)} at ${range.toString().length}`;
      })())"_s).toString();
}

// The document position of the `n`th (from 0) place `text` occurs.
qint64 positionOf(OpenEditor& editor, const QString& text, int n)
{
    return valueOf(editor, uR"((() => {
        const { doc } = document.querySelector('.ProseMirror').editor.state;
        let found = -1;
        let left = %2;
        doc.descendants((node, pos) => {
          if (found !== -1 || !node.isText) return found === -1;
          for (let at = node.text.indexOf(%1); at !== -1; at = node.text.indexOf(%1, at + 1)) {
            if (left-- === 0) { found = pos + at; break; }
          }
          return false;
        });
        return found; })())"_s.arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)).arg(n))
        .toLongLong();
}

// The caret put at `from`..`to`, and the keyboard in the sheet (the editor
// takes it a frame after the command).
void revealAndFocus(OpenEditor& editor, qint64 from, qint64 to)
{
    reveal(editor, from, to);
    QVERIFY(waitForEditorFocus(editor.page(), 5000));
}

}  // namespace

// With the Find bar open, the writer edits the sheet: the matches, their
// count and the current match follow each edit, before the current match,
// in its block, of it and across blocks, and back through Undo. The current
// match stays the one it was while it is there.
void EditorWebViewTest::theFindBarFollowsEditsOfTheSheet()
{
    OpenEditor& editor = sharedEditor();
    loadShared(u"<p>One cat.</p><p>Two cat and cat.</p><p>Three cat.</p>"_s);
    sendAndWait(editor, {{u"type"_s, u"openFind"_s}});
    QTest::keyClicks(editor.view->focusProxy(), u"cat"_s);
    QTRY_COMPARE_WITH_TIMEOUT(findState(editor), u"1/4 (4 shown), current in block 0 at 4"_s, 5000);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Return);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(findState(editor), u"3/4 (4 shown), current in block 1 at 12"_s, 5000);

    // A match typed before the current one.
    revealAndFocus(editor, 1, 1);
    QTest::keyClicks(editor.view->focusProxy(), u"cat "_s);
    QTRY_COMPARE_WITH_TIMEOUT(findState(editor), u"4/5 (5 shown), current in block 1 at 12"_s, 5000);
    // A letter typed in the current match's block, before it.
    revealAndFocus(editor, positionOf(editor, u"Two"_s, 0), positionOf(editor, u"Two"_s, 0));
    QTest::keyClicks(editor.view->focusProxy(), u"x"_s);
    QTRY_COMPARE_WITH_TIMEOUT(findState(editor), u"4/5 (5 shown), current in block 1 at 13"_s, 5000);
    // The current match itself deleted: the next one becomes current.
    const qint64 current = positionOf(editor, u"cat"_s, 3);
    revealAndFocus(editor, current, current + 3);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Delete);
    QTRY_COMPARE_WITH_TIMEOUT(findState(editor), u"4/4 (4 shown), current in block 2 at 6"_s, 5000);
    // The blocks joined: the current match moves with its text.
    const qint64 three = positionOf(editor, u"Three"_s, 0);
    revealAndFocus(editor, three, three);
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Backspace);
    QTRY_COMPARE_WITH_TIMEOUT(findState(editor), u"4/4 (4 shown), current in block 1 at 20"_s, 5000);
    // A match before the current one broken in two.
    const qint64 broken = positionOf(editor, u"cat"_s, 1) + 1;
    revealAndFocus(editor, broken, broken);
    QTest::keyClicks(editor.view->focusProxy(), u"-"_s);
    QTRY_COMPARE_WITH_TIMEOUT(findState(editor), u"3/3 (3 shown), current in block 1 at 20"_s, 5000);
    // All undone: the sheet and its matches as they were.
    for (int step = 0; step < 8; ++step)
        sendAndWait(editor, {{u"type"_s, u"undo"_s}});
    QCOMPARE(documentHtml(editor), u"<p>One cat.</p><p>Two cat and cat.</p><p>Three cat.</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, u"document.querySelector('.find-count').textContent.split('/')[1]"_s).toString(), u"4"_s, 5000);
    QCOMPARE(valueOf(editor, u"document.querySelectorAll('.ProseMirror .find-match').length"_s).toInt(), 4);
    sendAndWait(editor, {{u"type"_s, u"openFind"_s}});
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(editor, u"document.querySelector('.find-bar').hidden"_s).toBool(), 5000);
}

// Replace All keeps the marks of the text it replaces, makes no link of the
// replacement (it is not typed text), and is undone in one step.
void EditorWebViewTest::replaceAllIsOneEditThatKeepsTheMarksAndMakesNoLinks()
{
    OpenEditor& editor = sharedEditor();
    const QString sheet = u"<p>Go to <strong>site</strong> now.</p><ul><li><p>A site, <em>site</em>.</p></li></ul>"_s;
    loadShared(sheet);
    sendAndWait(editor, {{u"type"_s, u"openFind"_s}});
    QTest::keyClicks(editor.view->focusProxy(), u"site"_s);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, u"document.querySelector('.find-count').textContent"_s).toString(), u"1/3"_s, 5000);
    evaluate(editor.page(), u"document.querySelector('.find-replacement').value = 'www.example.com '; 0"_s);
    evaluate(editor.page(), u"document.querySelector('.find-bar [data-action=\"Replace All\"]').click(); 0"_s);
    QCOMPARE(documentHtml(editor),
             u"<p>Go to <strong>www.example.com </strong> now.</p>"
             "<ul><li><p>A www.example.com , <em>www.example.com </em>.</p></li></ul>"_s);
    QCOMPARE(valueOf(editor, u"document.querySelector('.find-count').textContent"_s).toString(), u"0/0"_s);
    // Undone with the keyboard in the sheet (in the find field, Undo is the field's).
    sendAndWait(editor, {{u"type"_s, u"focus"_s}});
    QVERIFY(waitForEditorFocus(editor.page(), 5000));
    sendAndWait(editor, {{u"type"_s, u"undo"_s}});
    QCOMPARE(documentHtml(editor), sheet);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, u"document.querySelector('.find-count').textContent"_s).toString(), u"1/3"_s, 5000);
    sendAndWait(editor, {{u"type"_s, u"openFind"_s}});
    QTest::keyClick(editor.view->focusProxy(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(editor, u"document.querySelector('.find-bar').hidden"_s).toBool(), 5000);
}

void EditorWebViewTest::typewriterFocusModeAndDropCapChangeThePage()
{
    OpenEditor& editor = sharedEditor();
    QString html;
    for (int i = 1; i <= 60; ++i)
        html += u"<p>Line %1</p>"_s.arg(i);
    loadShared(html);

    auto send = [&](const char* type, bool on) {
        sendAndWait(editor, {{u"type"_s, QLatin1String(type)}, {u"enabled"_s, on}});
    };
    const QString caretMiddle = u"(function () { const r = getSelection().getRangeAt(0).getBoundingClientRect();"
                                " return Math.round((r.top + r.bottom) / 2 - innerHeight / 2); })()"_s;
    send("setTypewriter", true);
    reveal(editor, 4, 4);  // the first line: the page scrolls it to the middle
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(valueOf(editor, caretMiddle).toInt()) <= 12, 5000);
    reveal(editor, 300, 300);  // far down
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(valueOf(editor, caretMiddle).toInt()) <= 12, 5000);
    send("setTypewriter", false);
    QVERIFY(!valueOf(editor, u"document.body.classList.contains('typewriter')"_s).toBool());

    send("setFocusMode", true);
    reveal(editor, 4, 4);
    const QString opacity = u"getComputedStyle(document.querySelectorAll('.ProseMirror > p')[%1]).opacity"_s;
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, opacity.arg(0)).toString(), u"1"_s, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, opacity.arg(1)).toString(), u"0.3"_s, 5000);
    send("setFocusMode", false);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(editor, opacity.arg(1)).toString(), u"1"_s, 5000);

    const QString firstLetter = u"getComputedStyle(document.querySelector('.ProseMirror > p'), '::first-letter').cssFloat"_s;
    QCOMPARE(valueOf(editor, firstLetter).toString(), u"none"_s);
    send("setDropCap", true);
    QCOMPARE(valueOf(editor, firstLetter).toString(), u"left"_s);
    send("setDropCap", false);
    QCOMPARE(valueOf(editor, firstLetter).toString(), u"none"_s);
    QCOMPARE(documentHtml(editor), html);  // looks only

    // Under a drop cap, a short first paragraph's cap reaches into the next
    // one, whose first line goes beside the cap and whose later lines go
    // back to the column's edge.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += u" word"_s;
    loadShared(u"<p>Short.</p><p>Next"_s + words + u"</p>"_s);
    send("setDropCap", true);
    const QString lineStarts = u"(() => { const text = document.querySelectorAll('.ProseMirror > p')[1].firstChild;"
                               " const range = document.createRange(); range.selectNodeContents(text);"
                               " const lines = [...range.getClientRects()].map((r) => Math.round(r.left));"
                               " const column = Math.round(document.querySelector('.ProseMirror').getBoundingClientRect().left);"
                               " return [lines[0] - column, lines[lines.length - 1] - column, lines.length]; })()"_s;
    const QVariantList starts = valueOf(editor, lineStarts).toList();
    QCOMPARE(starts.size(), 3);
    QVERIFY2(starts[2].toInt() >= 3, "the paragraph should wrap");
    QVERIFY2(starts[0].toInt() > 20, "the next paragraph's first line should stand beside the cap");
    QCOMPARE(starts[1].toInt(), 0);
    send("setDropCap", false);
}

void EditorWebViewTest::aMisspelledWordIsFlaggedWhileSpellCheckingIsOn()
{
    QWebEngineProfile* profile = EditorWebRuntime::sharedProfile();
    QVERIFY(profile->isSpellCheckEnabled());
    QCOMPARE(profile->spellCheckLanguages(), QStringList{u"en-US"_s});

    OpenEditor& editor = sharedEditor();
    editor.view->setContextMenuPolicy(Qt::CustomContextMenu);
    auto misspelledAt = [&](const QString& selector) {
        QSignalSpy requested(editor.view.get(), &QWidget::customContextMenuRequested);
        QTest::mouseClick(editor.view->focusProxy(), Qt::RightButton, {}, centreOf(editor, selector));
        if (!requested.wait(5000) && requested.isEmpty())
            return u"(no context menu)"_s;
        QWebEngineContextMenuRequest* request = editor.view->lastContextMenuRequest();
        return request ? request->misspelledWord() : u"(no request)"_s;
    };

    loadShared(u"<p>A <em>wrld</em> of <strong>words</strong> here</p>"_s);
    sendAndWait(editor, {{u"type"_s, u"setSpellCheck"_s}, {u"enabled"_s, true}});
    QCOMPARE(valueOf(editor, u"document.querySelector('.ProseMirror').spellcheck"_s).toBool(), true);
    editor.view->setFocus();
    reveal(editor, 21, 21);  // the end
    QTest::keyClicks(editor.view->focusProxy(), u" "_s);  // checking starts with typing
    QTRY_COMPARE_WITH_TIMEOUT(misspelledAt(u"'.ProseMirror em'"_s), u"wrld"_s, 15000);
    QCOMPARE(misspelledAt(u"'.ProseMirror strong'"_s), QString());

    sendAndWait(editor, {{u"type"_s, u"setSpellCheck"_s}, {u"enabled"_s, false}});
    QCOMPARE(valueOf(editor, u"document.querySelector('.ProseMirror').spellcheck"_s).toBool(), false);
    editor.view->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void EditorWebViewTest::theSpellCheckSwitchOfThePageReachesTheHost()
{
    OpenEditor& editor = sharedEditor();
    sendAndWait(editor, {{u"type"_s, u"setSpellCheck"_s}, {u"enabled"_s, false}});
    QSignalSpy changes(editor.bridge(), &TiptapBridge::spellCheckChanged);
    QCOMPARE(valueOf(editor, u"document.querySelector('.more-button').title"_s).toString(), u"More"_s);
    evaluate(editor.page(), u"document.querySelector('.more-button').click(); document.querySelector('.spell-check-switch').click(); 0"_s);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 5000);
    QCOMPARE(changes.first().first().toBool(), true);
    QCOMPARE(valueOf(editor, u"document.querySelector('.ProseMirror').spellcheck"_s).toBool(), true);
    // The host's own command is not echoed back.
    sendAndWait(editor, {{u"type"_s, u"setSpellCheck"_s}, {u"enabled"_s, false}});
    QTest::qWait(200);
    QCOMPARE(changes.count(), 1);
}

void EditorWebViewTest::readingAloudSpeaksTheSentencesInOrderThroughTheHost()
{
    FakeSpeaker speaker;
    int speakersMade = 0;
    auto editor = openEditor(u"<p>One fish. Two fish!</p><p>Red fish?</p>"_s, u"R#0"_s, [&](OpenEditor& opened) {
        opened.view->setSpeakerProvider([&] {
            ++speakersMade;
            return &speaker;
        });
    });
    EditorController controller;
    controller.setActiveBridge(editor->bridge());
    QObject::connect(editor->bridge(), &TiptapBridge::readAloudStateChanged, &controller, &EditorController::updateReadAloudState);
    QStringList states;
    QObject::connect(editor->bridge(), &TiptapBridge::readAloudStateChanged, [&](const QString& state) { states << state; });
    QCOMPARE(speakersMade, 0);  // nothing speaks until asked

    reveal(*editor, 1, 1);
    sendAndWait(*editor, {{u"type"_s, u"readAloudToggle"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(speaker.said, QStringList{u"One fish."_s}, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(controller.isReadingAloud(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(*editor, u"document.querySelector('.reading-sentence').textContent"_s).toString(), u"One fish. "_s, 5000);
    QVERIFY(!valueOf(*editor, u"document.querySelector('.read-aloud-bar').hidden"_s).toBool());

    speaker.finishText();
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(*editor, u"document.querySelector('.reading-sentence').textContent"_s).toString(), u"Two fish!"_s, 5000);
    speaker.finishText();
    speaker.finishText();
    QCOMPARE(speaker.said, (QStringList{u"One fish."_s, u"Two fish!"_s, u"Red fish?"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(states, (QStringList{u"playing"_s, u"stopped"_s}), 5000);
    QVERIFY(!controller.isReadingAloud());
    QVERIFY(valueOf(*editor, u"document.querySelector('.read-aloud-bar').hidden"_s).toBool());
    QCOMPARE(valueOf(*editor, u"document.querySelectorAll('.reading-sentence').length"_s).toInt(), 0);

    // From the caret on; pausing and stopping reach the speaker.
    reveal(*editor, 13, 13);
    sendAndWait(*editor, {{u"type"_s, u"readAloudToggle"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(speaker.said.last(), u"Two fish!"_s, 5000);
    evaluate(editor->page(), u"document.querySelector('.read-aloud-bar [data-action=Pause]').click(); 0"_s);
    sendAndWait(*editor, {{u"type"_s, u"readAloudToggle"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(speaker.calls, (QStringList{u"pause"_s, u"stop"_s}), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(states.mid(2), (QStringList{u"playing"_s, u"paused"_s, u"stopped"_s}), 5000);
}

void EditorWebViewTest::withNoVoicesThePageSaysSo()
{
    FakeSpeaker speaker;
    speaker.voiceNames.clear();
    auto editor = openEditor(u"<p>Hello there.</p>"_s, u"V#0"_s, [&](OpenEditor& opened) {
        opened.view->setSpeakerProvider([&] { return &speaker; });
    });
    QStringList states;
    QObject::connect(editor->bridge(), &TiptapBridge::readAloudStateChanged, [&](const QString& state) { states << state; });
    sendAndWait(*editor, {{u"type"_s, u"readAloudToggle"_s}});
    const QString notice = u"(function () { const n = document.querySelector('.read-aloud-notice'); return n.hidden ? '' : n.textContent; })()"_s;
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(*editor, notice).toString(), u"No voices are available on this device."_s, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(states.last(), u"stopped"_s, 5000);
    QVERIFY(speaker.said.isEmpty());

    // An empty sheet has nothing to read.
    editor->view->updateEditor(QString(), u"V#1"_s, {});
    sendAndWait(*editor, {{u"type"_s, u"readAloudToggle"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(*editor, notice).toString(), u"Nothing to read."_s, 5000);
}

// The read-aloud bar, or its settings, closing while one of its controls
// holds the keyboard (the speed slider, the voice list): the letters typed
// next go into the text at its caret.
void EditorWebViewTest::theReadAloudBarClosingGivesTheTextTheKeyboard_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("closing");
    QTest::newRow("Close clicked, the slider had the keys") << u".read-aloud-settings input"_s << u"Close"_s;
    QTest::newRow("the settings closed, the voice list had the keys") << u".read-aloud-settings select"_s << u"Voice Settings"_s;
    QTest::newRow("the reading ended, the slider had the keys") << u".read-aloud-settings input"_s << QString();
}

void EditorWebViewTest::theReadAloudBarClosingGivesTheTextTheKeyboard()
{
    QFETCH(QString, control);
    QFETCH(QString, closing);
    FakeSpeaker speaker;
    auto editor = openEditor(u"<p>One fish. Two fish!</p>"_s, u"K#0"_s, [&](OpenEditor& opened) {
        opened.view->setSpeakerProvider([&] { return &speaker; });
    });
    QWidget* keys = editor->view->focusProxy();
    reveal(*editor, 1, 1);
    sendAndWait(*editor, {{u"type"_s, u"readAloudToggle"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(speaker.said, QStringList{u"One fish."_s}, 5000);
    const auto button = [](const QString& action) { return u"'.read-aloud-bar [data-action=\"%1\"]'"_s.arg(action); };
    QTest::mouseClick(keys, Qt::LeftButton, {}, centreOf(*editor, button(u"Voice Settings"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(!valueOf(*editor, u"document.querySelector('.read-aloud-settings').hidden"_s).toBool(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(*editor, u"document.querySelectorAll('.read-aloud-settings option').length"_s).toInt() > 0, 5000);
    // The slider takes the keyboard with a click, the voice list before it
    // with Shift+Tab from there.
    QTest::mouseClick(keys, Qt::LeftButton, {}, centreOf(*editor, u"'.read-aloud-settings input'"_s));
    if (control.endsWith(u"select"_s)) {
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(*editor, u"document.activeElement.type === 'range'"_s).toBool(), 5000);
        QTest::keyClick(keys, Qt::Key_Tab, Qt::ShiftModifier);
    }
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(*editor, u"document.activeElement === document.querySelector('%1')"_s.arg(control)).toBool(), 5000);
    if (closing.isEmpty()) {
        speaker.finishText();
        speaker.finishText();
    } else {
        QTest::mouseClick(keys, Qt::LeftButton, {}, centreOf(*editor, button(closing)));
    }
    const QString hidden = closing == u"Voice Settings"_s ? u".read-aloud-settings"_s : u".read-aloud-bar"_s;
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(*editor, u"document.querySelector('%1').hidden"_s.arg(hidden)).toBool(), 5000);
    QTest::keyClicks(keys, u"Red "_s);
    QTRY_COMPARE_WITH_TIMEOUT(documentHtml(*editor), u"<p>Red One fish. Two fish!</p>"_s, 5000);
    sendAndWait(*editor, {{u"type"_s, u"readAloudStop"_s}});
}

// The application gives the page the keyboard while its text holds it
// already (the pane's hand-over a moment after a sheet came, a menu
// dismissed), right after a key moved the caret or the selection there and
// before the editor has read where the key put it: the caret and the
// selection stay where the key put them, and the next letter goes there.
// Focusing the text again wrote the editor's caret from before the key over
// them, and the word the writer selected with Shift+Ctrl+Left came back
// unselected.
void EditorWebViewTest::theKeyboardGivenToTheTextHoldingItKeepsWhereTheKeysMovedTheCaret_data()
{
    // How the key moves the page's selection (Selection.modify's arguments),
    // from the end of "One two three"; the editor's selection after it, and
    // the sheet once a letter is typed.
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Shift+Ctrl+Left selects the last word")
        << u"'extend', 'backward', 'word'"_s << u"9-14"_s << u"<p>One two X</p>"_s;
    QTest::newRow("Ctrl+Left moves the caret a word back")
        << u"'move', 'backward', 'word'"_s << u"9-9"_s << u"<p>One two Xthree</p>"_s;
    QTest::newRow("Shift+Home selects to the line's start")
        << u"'extend', 'backward', 'lineboundary'"_s << u"1-14"_s << u"<p>X</p>"_s;
}

void EditorWebViewTest::theKeyboardGivenToTheTextHoldingItKeepsWhereTheKeysMovedTheCaret()
{
    QFETCH(QString, move);
    QFETCH(QString, selection);
    QFETCH(QString, typed);
    auto editor = openEditor(u"<p>One two three</p>"_s, u"C#0"_s);
    QVERIFY(EventLoopWait::until("the view's own hand-over of the keyboard a moment after the sheet came",
                                 [&] { return !editor->view->isKeyboardComing(); }, 10000));
    reveal(*editor, 14, 14);
    QVERIFY(waitForEditorFocus(editor->page(), 5000));
    const QString editorSelection =
        u"(() => { const { from, to } = document.querySelector('.ProseMirror').editor.state.selection;"
        " return `${from}-${to}`; })()"_s;
    QCOMPARE(valueOf(*editor, editorSelection).toString(), u"14-14"_s);

    // The key's move and the application's command in one turn of the page,
    // as they come when the command arrives between them: the page reads
    // the selection the key made only at its next "selectionchange".
    valueOf(*editor, uR"((() => {
        window.twSelectionRead = false;
        document.addEventListener('selectionchange', () => { window.twSelectionRead = true; }, { once: true });
        getSelection().modify(%1);
        window.__tiptapReceive(JSON.stringify({ type: 'focus' }));
        return 0; })())"_s.arg(move));
    QVERIFY(EventLoopWait::until("the page's selectionchange after the key's move",
                                 [&] { return valueOf(*editor, u"window.twSelectionRead"_s).toBool(); }, 5000));
    QCOMPARE(valueOf(*editor, editorSelection).toString(), selection);
    QVERIFY(valueOf(*editor, u"document.activeElement.classList.contains('ProseMirror')"_s).toBool());

    QTest::keyClicks(editor->view->focusProxy(), u"X"_s);
    QTRY_COMPARE_WITH_TIMEOUT(documentHtml(*editor), typed, 5000);
}

// The editor pane's cases, in EditorPaneViewTest.cpp, share this process.

namespace {

bool hasTestFunction(const QObject& test, const QByteArray& argument)
{
    const QByteArray name = argument.split(':').first();  // "function:data tag"
    return test.metaObject()->indexOfMethod(name + "()") >= 0;
}

// Runs each test object with the function names given for it; when names
// are given, an object none of them belongs to is skipped.
int runTests(const QList<QObject*>& tests, int argc, char** argv)
{
    int failures = 0;
    bool namesGiven = false;
    for (int i = 1; i < argc; ++i) {
        for (const QObject* test : tests)
            namesGiven = namesGiven || hasTestFunction(*test, argv[i]);
    }
    for (QObject* test : tests) {
        QList<char*> arguments{argv[0]};
        bool named = false;
        for (int i = 1; i < argc; ++i) {
            const bool ownName = hasTestFunction(*test, argv[i]);
            const bool otherName = !ownName && std::any_of(tests.begin(), tests.end(), [&](const QObject* other) {
                return hasTestFunction(*other, argv[i]);
            });
            named = named || ownName;
            if (!otherName)
                arguments.append(argv[i]);
        }
        if (!namesGiven || named)
            failures += QTest::qExec(test, int(arguments.size()), arguments.data());
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebViewTest::initMain();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    EditorWebViewTest webView;
    return runTests({&webView}, argc, argv);
}

#include "EditorWebViewTest.moc"
