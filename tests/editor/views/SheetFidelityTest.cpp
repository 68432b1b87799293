// The editor pane with the real page holds what the sheet's file holds: the
// text every reader of the file finds, the spaces the writer typed, and the
// word count the sheet stores; and every other reader of the file (the card,
// the row, the search, the word count, the export) finds the words the page
// shows.
#include "ActiveContent.h"
#include "EditorController.h"
#include "EditorFormula.h"
#include "EditorPageProbe.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportRequest.h"
#include "HiddenSheetText.h"
#include "HostileHtml.h"
#include "HTMLTree.h"
#include "LibrarySearch.h"
#include "ProjectDoc.h"
#include "SheetAsRead.h"
#include "SheetFileStore.h"
#include "SheetPreviews.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "StrictUtf8.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "WindowContext.h"
#include "WordCounter.h"
#include "Workspace.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int readyTimeoutMs = 30000;

// The elements a reader lays out as blocks of their own, which end a word.
bool isBlock(const QString& name)
{
    static const QSet<QString> names{
        u"address"_s, u"article"_s, u"aside"_s, u"blockquote"_s, u"br"_s, u"caption"_s, u"dd"_s, u"details"_s,
        u"div"_s, u"dl"_s, u"dt"_s, u"fieldset"_s, u"figcaption"_s, u"figure"_s, u"footer"_s, u"form"_s,
        u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s, u"header"_s, u"hr"_s, u"li"_s, u"listing"_s,
        u"main"_s, u"nav"_s, u"ol"_s, u"p"_s, u"plaintext"_s, u"pre"_s, u"section"_s, u"summary"_s, u"table"_s,
        u"tbody"_s, u"td"_s, u"textarea"_s, u"tfoot"_s, u"th"_s, u"thead"_s, u"tr"_s, u"ul"_s, u"xmp"_s,
    };
    return names.contains(name);
}

// The words of the text an export reads from markup: the tree every export
// builds, without active content and without the elements no reader shows.
QStringList exportedWords(const QString& html)
{
    QString text;
    QList<const HTMLNode*> stack;  // nullptr: the end of a block
    const QList<HTMLNode> nodes = HTMLTree::withoutHiddenText(ActiveContent::removed(HTMLTree::parse(html)));
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        stack.append(&*it);
    while (!stack.isEmpty()) {
        const HTMLNode* node = stack.takeLast();
        if (!node) {
            text += u' ';
            continue;
        }
        if (node->isText()) {
            text += node->text;
            continue;
        }
        if (isBlock(node->name)) {
            text += u' ';
            stack.append(nullptr);
        }
        for (auto it = node->children.crbegin(); it != node->children.crend(); ++it)
            stack.append(&*it);
    }
    return text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

// The text of markup in runs of one formatting each, paragraph by paragraph:
// "Call {} Vec::new {code, link https://e.org} first. {} / end {}". A link
// counts by its address alone, and each mark by what it does, whichever
// element writes it.
QString markedRuns(const QString& html)
{
    static const QHash<QString, QString> marks{
        {u"strong"_s, u"bold"_s}, {u"b"_s, u"bold"_s},       {u"em"_s, u"italic"_s}, {u"i"_s, u"italic"_s},
        {u"s"_s, u"strike"_s},    {u"strike"_s, u"strike"_s}, {u"del"_s, u"strike"_s}, {u"u"_s, u"underline"_s},
        {u"code"_s, u"code"_s},
    };
    QStringList runs;
    QString text;
    QStringList current;
    const auto flush = [&] {
        if (!text.isEmpty())
            runs.append(text + u" {"_s + current.join(u", "_s) + u'}');
        text.clear();
    };
    struct Frame {
        const QList<HTMLNode>* nodes;
        qsizetype next;
        QStringList marks;
    };
    const QList<HTMLNode> nodes = HTMLTree::parse(html);
    QList<Frame> stack{{&nodes, 0, {}}};
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next == frame.nodes->size()) {
            stack.removeLast();
            continue;
        }
        const HTMLNode& node = (*frame.nodes)[frame.next++];
        if (node.isText()) {
            if (frame.marks != current)
                flush();
            current = frame.marks;
            text += node.text;
            continue;
        }
        QStringList inner = frame.marks;
        if (const QString mark = marks.value(node.name); !mark.isEmpty())
            inner.append(mark);
        else if (node.name == u"a")
            inner.append(u"link "_s + node.attribute(u"href"_s).value_or(QString()));
        else if (node.name == u"p") {
            flush();
            if (!runs.isEmpty())
                runs.append(u"/"_s);
        }
        inner.sort();
        inner.removeDuplicates();
        stack.append({&node.children, 0, inner});
    }
    flush();
    return runs.join(u' ');
}

// The sheet's words as the pane's header shows them ("12 Words", or
// "3 of 12 Words" with a selection).
qint64 wordsShown(const QString& label)
{
    const QRegularExpressionMatch match = QRegularExpression(u"(\\d+) Words?$"_s).match(label);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

class SheetFidelityTest : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        EditorWebRuntime::prepareProcess();
        TiptapBridge::setPatientFlushWait(std::chrono::seconds(60));
    }

private:
    SheetPtr addSheet(const QString& html)
    {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        SheetPtr sheet = SheetRef::create(
            {.id = QUuid::createUuid(), .title = name, .fileName = name + u".html"_s, .wordCount = countWordsInHTML(html)});
        if (!writeSheetFiles(*sheet, *m_project, html, QString()))
            qWarning("could not write the sheet");
        m_project->appendItem(BinderItem(sheet));
        return sheet;
    }
    QString bodyOf(const SheetPtr& sheet) const
    {
        return stripMetaTags(StrictUtf8::readFile(sheetFileURL(*sheet, *m_project)).value_or(u"(unreadable)"_s));
    }
    std::unique_ptr<EditorView> openPane(const SheetPtr& sheet)
    {
        EditorView::Environment environment;
        environment.controller = m_controller.get();
        environment.settings = m_settings.get();
        auto view = std::make_unique<EditorView>(sheet, m_project, environment, &m_window);
        view->setWindowFlag(Qt::Window);
        view->resize(800, 600);
        view->show();
        return view;
    }
    // The pane the table's rows share, each showing its own sheet in it.
    EditorView& showShared(const SheetPtr& sheet)
    {
        if (!m_shared)
            m_shared = openPane(sheet);
        else
            m_shared->showSheet(sheet, m_project);
        return *m_shared;
    }
    // Waits until the page holds the sheet and has the keyboard.
    static bool waitUntilLoaded(EditorView& view)
    {
        TiptapBridge* bridge = view.webView()->bridge();
        return EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, readyTimeoutMs)
               && EventLoopWait::until(
                   [&] { return evaluate(view.webView()->page(), u"document.querySelector('.ProseMirror') !== null"_s).toBool(); },
                   5000)
               && evaluate(view.webView()->page(), u"0"_s).isValid()  // after the sheet's command
               && waitForEditorFocus(view.webView()->page(), 5000);
    }
    static QStringList pageWords(EditorView& view)
    {
        const QString text = evaluate(view.webView()->page(), uR"((function () {
            const { doc } = document.querySelector('.ProseMirror').editor.state;
            return doc.textBetween(0, doc.content.size, ' ', ' '); })())"_s).toString();
        return text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    }
    // Types at the end of the sheet with keys, as the writer does.
    static void typeAtEnd(EditorView& view, const QString& text)
    {
        view.webView()->bridge()->send({{u"type"_s, u"reveal"_s}, {u"from"_s, 1 << 30}, {u"to"_s, 1 << 30}});
        // The editor puts the caret back in the document once more at its
        // next frame: the keys come after that frame, as a writer's do, or a
        // selection they make could be put back under them.
        evaluate(view.webView()->page(),
                 u"window.twFramed = false; requestAnimationFrame(() => { window.twFramed = true; }); 0"_s);
        QVERIFY(EventLoopWait::until([&] { return evaluate(view.webView()->page(), u"window.twFramed"_s).toBool(); },
                                     5000));
        QTest::keyClicks(view.webView()->focusProxy(), text);
        // The keys are handled and their report is on its way.
        evaluate(view.webView()->page(), u"0"_s);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<EditorView> m_shared;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<EditorController> m_controller;
    std::unique_ptr<EditorSettings> m_settings;
    ProjectPtr m_project;
    QWidget m_window;
    WindowContext* m_context = new WindowContext(&m_window);

private slots:
    void initTestCase()
    {
        m_defaults = std::make_unique<UserDefaults>(m_folder.filePath(u"defaults.json"_s));
        UserDefaults::setStandard(m_defaults.get());
        m_defaults->setValue(u"auto_name_sheets"_s, false);
        m_controller = std::make_unique<EditorController>();
        m_settings = std::make_unique<EditorSettings>();
    }
    void cleanupTestCase()
    {
        m_shared.reset();
        m_project.reset();
        m_settings.reset();
        m_controller.reset();
        UserDefaults::setStandard(nullptr);
        m_defaults.reset();
    }
    void init()
    {
        const QString folder = m_folder.filePath(u"Library/Novel %1"_s.arg(QUuid::createUuid().toString()));
        QDir().mkpath(folder + u"/sheets"_s);
        m_project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder, .title = u"Novel"_s,
                                        .statuses = defaultStatuses()});
    }

    void thePageHoldsAndSavesEveryWordOfTheFile_data();
    void thePageHoldsAndSavesEveryWordOfTheFile();
    void theSpacesTypedOutliveTheSheetsReopening_data();
    void theSpacesTypedOutliveTheSheetsReopening();
    void thePageCountsTheWordsTheSheetStores_data();
    void thePageCountsTheWordsTheSheetStores();
    void everyReaderFindsTheWordsThePageShows_data();
    void everyReaderFindsTheWordsThePageShows();
    void marksOnCodeStayInThePageAndTheSavedFile_data();
    void marksOnCodeStayInThePageAndTheSavedFile();
    void aFileChangedOutsideTheProgramIsCountedAsItOpens();
};

void SheetFidelityTest::thePageHoldsAndSavesEveryWordOfTheFile_data()
{
    QTest::addColumn<QString>("html");

    const QString end = u"<p>SHEETEND</p>"_s;
    QTest::newRow("a noscript whose attribute closes it")
        << u"<p>start</p><noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>"_s + end;
    QTest::newRow("a template") << u"<p>start</p><template><p>kept apart</p></template>"_s + end;
    QTest::newRow("an xmp") << u"<p>start</p><xmp><b>shown</b> &amp; raw</xmp>"_s + end;
    QTest::newRow("a comment") << u"<p>start <!-- <p>hidden</p> --> on</p>"_s + end;
    QTest::newRow("CDATA, well-formed") << u"<p>start <![CDATA[held]]> on</p>"_s + end;
    QTest::newRow("CDATA in loose markup") << u"<p>start <![CDATA[held]]> on<br></p>"_s + end;
    QTest::newRow("an unclosed textarea") << u"<p>start</p><textarea><p>inside</p>"_s + end;
    QTest::newRow("an unclosed title") << u"<p>start</p><title><p>inside"_s + end;
    QTest::newRow("an unclosed style") << u"<p>start</p><style>p { color: red }"_s + end;
    QTest::newRow("an unclosed script") << u"<p>start</p><script>let a = '<p>'"_s + end;
    QTest::newRow("plain text to the end") << u"<p>start</p><plaintext><p>rest &amp; more"_s + end;
    for (const HostileHtml::Vector& vector : HostileHtml::vectors)
        QTest::newRow(vector.name) << QString::fromUtf8(vector.html) + end;
}

void SheetFidelityTest::thePageHoldsAndSavesEveryWordOfTheFile()
{
    QFETCH(QString, html);
    const SheetPtr sheet = addSheet(html);
    EditorView& view = showShared(sheet);
    QVERIFY(waitUntilLoaded(view));

    // What every reader reads; whatever the file leaves open, its last words
    // are among them.
    const QStringList expected = exportedWords(SheetAsRead::forReaders(html));
    QVERIFY2(expected.join(u' ').contains(u"SHEETEND"_s), qPrintable(expected.join(u' ')));
    QCOMPARE(pageWords(view).join(u' '), expected.join(u' '));

    typeAtEnd(view, u" TYPED"_s);
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(sheet).contains(u"TYPED"_s), 5000);
    QStringList saved = exportedWords(bodyOf(sheet));
    QCOMPARE(saved.size(), expected.size() + 1);
    // The word typed may join the last one, as a key at a word's end does.
    QVERIFY2(saved.last().endsWith(u"TYPED"_s), qPrintable(saved.join(u' ')));
    saved.last().chop(5);
    if (saved.last().isEmpty())
        saved.removeLast();
    QCOMPARE(saved, expected);
}

void SheetFidelityTest::theSpacesTypedOutliveTheSheetsReopening_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<QString>("saved");

    QTest::newRow("a space at the end of a paragraph")
        << u"<p>The lamp was lit.</p>"_s << u" "_s << u"Quit"_s << u"<p>The lamp was lit. Quit</p>"_s;
    QTest::newRow("spaces in a row inside a line")
        << u"<p>One</p>"_s << u"  two   three"_s << u" four"_s << u"<p>One  two   three four</p>"_s;
    QTest::newRow("two spaces at the end") << u"<p>End.</p>"_s << u"  "_s << u"Next"_s << u"<p>End.  Next</p>"_s;
    QTest::newRow("markup laid out on lines reads as a browser shows it")
        << u"<p>\n  Laid\n  out\n</p>\n<p>\n  <em>here</em>\n  too\n</p>"_s << u"!"_s << u"?"_s
        << u"<p>Laid out</p><p><em>here</em> too!?</p>"_s;
}

void SheetFidelityTest::theSpacesTypedOutliveTheSheetsReopening()
{
    QFETCH(QString, html);
    QFETCH(QString, typedFirst);
    QFETCH(QString, typedAfter);
    QFETCH(QString, saved);
    const SheetPtr sheet = addSheet(html);
    {
        auto view = openPane(sheet);
        QVERIFY(waitUntilLoaded(*view));
        typeAtEnd(*view, typedFirst);
        QTRY_VERIFY_WITH_TIMEOUT(bodyOf(sheet) != html, 5000);
    }  // the sheet is closed
    auto view = openPane(sheet);
    QVERIFY(waitUntilLoaded(*view));
    typeAtEnd(*view, typedAfter);
    QTRY_COMPARE_WITH_TIMEOUT(bodyOf(sheet), saved, 5000);
}

void SheetFidelityTest::thePageCountsTheWordsTheSheetStores_data()
{
    QTest::addColumn<QString>("html");  // as the page writes it

    QTest::newRow("a formula") << u"<p>Energy is</p>"_s + EditorFormula::einstein() + u"<p>said he</p>"_s;
    QTest::newRow("a formula whose source holds markup") << EditorFormula::escaped() + u"<p>after</p>"_s;
    QTest::newRow("formatting inside a word") << u"<p>wo<strong>rd</strong> and <em>m</em>ore</p>"_s;
    QTest::newRow("no-break and other spaces") << u"<p>a&nbsp;b c\u2003d e\u2009f g\u3000h</p>"_s;
    QTest::newRow("hyphens and dashes") << u"<p>well-known word\u2014word \u2013 end</p>"_s;
    QTest::newRow("a note holding an angle bracket")
        << u"<p><span data-annotation=\"a &gt; b &lt; c\">noted</span> text</p>"_s;
    QTest::newRow("a link whose address holds an angle bracket")
        << u"<p><a target=\"_blank\" rel=\"noopener noreferrer nofollow\" href=\"https://e.org/?a=%3E\">link</a> on</p>"_s;
    QTest::newRow("lists, quotes and tables")
        << u"<ul><li><p>one</p></li></ul><ol><li><p>two</p></li></ol><blockquote><p>three</p></blockquote>"
           "<table><tbody><tr><th colspan=\"1\" rowspan=\"1\"><p>four</p></th></tr>"
           "<tr><td colspan=\"1\" rowspan=\"1\"><p>five six</p></td></tr></tbody></table>"_s;
    QTest::newRow("hard breaks and a writer's comment")
        << u"<p>one<br>two <span data-comment=\"\">aside note</span></p>"_s;
}

void SheetFidelityTest::thePageCountsTheWordsTheSheetStores()
{
    QFETCH(QString, html);
    const SheetPtr sheet = addSheet(html);
    EditorView& view = showShared(sheet);
    QVERIFY(waitUntilLoaded(view));
    QTRY_COMPARE_WITH_TIMEOUT(wordsShown(view.wordCountLabelText()), sheet->wordCount(), 5000);

    // A word typed at the end, selected and given a note that holds an angle
    // bracket: the sheet is saved and counted again.
    typeAtEnd(view, u" more"_s);
    QWebEnginePage* page = view.webView()->page();
    const QString editorState = u"document.querySelector('.ProseMirror').editor.state"_s;
    QVERIFY(EventLoopWait::until(
        [&] { return evaluate(page, editorState + u".doc.textContent.endsWith('more')"_s).toBool(); }, 5000));
    QTest::keyClick(view.webView()->focusProxy(), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(EventLoopWait::until([&] { return !evaluate(page, editorState + u".selection.empty"_s).toBool(); }, 5000));
    view.webView()->bridge()->send({{u"type"_s, u"annotate"_s}, {u"note"_s, u"x > y"_s}});
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(sheet).contains(u"data-annotation=\"x "_s), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sheet->wordCount(), countWordsInHTML(bodyOf(sheet)), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(wordsShown(view.wordCountLabelText()), sheet->wordCount(), 5000);
}

void SheetFidelityTest::everyReaderFindsTheWordsThePageShows_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");
    for (const HiddenSheetText::Shape& shape : HiddenSheetText::shapes) {
        QTest::newRow(shape.name) << QString::fromUtf8(shape.html) << QString::fromUtf8(shape.shown)
                                  << QString::fromUtf8(shape.hidden ? shape.hidden : "");
    }
    // A code block holds text alone: the page keeps the words of a mark it
    // cannot hold there, not the mark, and every reader reads them so.
    QTest::newRow("emphasis in a preformatted quotation")
        << u"<p>As the poet has it:</p><pre>\u2014<i>The Fairie Queen</i>.</pre>"_s
        << u"As the poet has it: \u2014The Fairie Queen."_s << QString();
    QTest::newRow("a link and bold code in a preformatted block")
        << u"<pre>See <a href=\"https://e.org\">the <code>ma<b>in</b></code> page</a>.</pre>"_s
        << u"See the main page."_s << QString();
}

void SheetFidelityTest::everyReaderFindsTheWordsThePageShows()
{
    QFETCH(QString, html);
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    const SheetPtr sheet = addSheet(html);
    EditorView& view = showShared(sheet);
    QVERIFY(waitUntilLoaded(view));
    const QString page = pageWords(view).join(u' ');
    QCOMPARE(page, shown);

    const auto words = [](const QString& text) {
        return text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).join(u' ');
    };
    // The card and the row.
    QCOMPARE(words(DocumentActions::previewBlocks(*sheet, *m_project).join(u' ')), page);
    const DocumentActions::PreviewText row = DocumentActions::previewText(*sheet, *m_project, 200);
    QCOMPARE(words(row.first + u' ' + row.rest), page);
    // The search finds the sheet by its words, shows them all around the
    // match (the sheet is short), and never finds it by what the page hides.
    WorkspacePtr workspace = Workspace::create(m_folder.filePath(u"Library"_s));
    workspace->appendProject(m_project);
    const QList<SearchHit> found = searchWorkspace(shown.section(u' ', 0, 0), *workspace);
    QCOMPARE(found.size(), 1);
    QCOMPARE(words(found.first().snippet), page);
    if (!hidden.isEmpty())
        QCOMPARE(searchWorkspace(hidden, *workspace).size(), 0);
    // The word count a sheet adopted from its file stores, and the pane's.
    QCOMPARE(countWordsInHTML(bodyOf(sheet)), qsizetype(page.split(u' ').size()));
    QTRY_COMPARE_WITH_TIMEOUT(wordsShown(view.wordCountLabelText()), qint64(page.split(u' ').size()), 5000);
    // What an export compiles, alone and beside another sheet.
    const SheetPtr other = addSheet(u"<p>OTHERSHEET</p>"_s);
    QCOMPARE(exportedWords(ExportRequest::forSheets({{sheet, m_project}}).bodyHTML).join(u' '), page);
    QCOMPARE(exportedWords(ExportRequest::forSheets({{sheet, m_project}, {other, m_project}}).bodyHTML).join(u' '),
             page + u" OTHERSHEET"_s);
}

void SheetFidelityTest::marksOnCodeStayInThePageAndTheSavedFile_data()
{
    QTest::addColumn<QString>("html");

    const QString end = u"<p>end</p>"_s;
    QTest::newRow("a link on code")
        << u"<p>Call <a href=\"https://example.com/vec\"><code>Vec::new</code></a> first.</p>"_s + end;
    QTest::newRow("code inside a link with other text")
        << u"<p><a href=\"https://example.com/vec\">the <code>Vec::new</code> call</a> here.</p>"_s + end;
    QTest::newRow("bold on code") << u"<p>Use <strong><code>x</code></strong> once.</p>"_s + end;
    QTest::newRow("italic on code") << u"<p>Use <em><code>x</code></em> once.</p>"_s + end;
    QTest::newRow("strike on code") << u"<p>Use <s><code>x</code></s> once.</p>"_s + end;
    QTest::newRow("underline on code") << u"<p>Use <u><code>x</code></u> once.</p>"_s + end;
    QTest::newRow("the marks inside the code")
        << u"<p><code><a href=\"https://example.com/vec\">Vec</a> and <strong>b</strong> <em>i</em> <s>s</s> "
           "<u>u</u></code></p>"_s + end;
    QTest::newRow("every mark at once")
        << u"<p><a href=\"https://example.com/\"><strong><em><s><u><code>all</code></u></s></em></strong></a> "
           "<code><b><i>mixed</i></b></code></p>"_s + end;
}

// Markup as imported Markdown and HTML hold it: the page shows each mark on
// code text, and once a word is typed elsewhere the saved file holds the
// same marks on the same text.
void SheetFidelityTest::marksOnCodeStayInThePageAndTheSavedFile()
{
    QFETCH(QString, html);
    const SheetPtr sheet = addSheet(html);
    EditorView& view = showShared(sheet);
    QVERIFY(waitUntilLoaded(view));
    const QString loaded = markedRuns(html);
    const QString shown = evaluate(view.webView()->page(),
                                   u"document.querySelector('.ProseMirror').editor.getHTML()"_s).toString();
    QCOMPARE(markedRuns(shown), loaded);

    typeAtEnd(view, u" TYPED"_s);
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(sheet).contains(u"TYPED"_s), 5000);
    QString saved = markedRuns(bodyOf(sheet));
    QVERIFY2(saved.endsWith(u"end TYPED {}"_s), qPrintable(saved));
    saved.replace(saved.size() - u"end TYPED {}"_s.size(), u"end TYPED {}"_s.size(), u"end {}"_s);
    QCOMPARE(saved, loaded);
}

// Another program leaves two of a sheet's five words: once the sheet opens,
// its stored count, which the card and the row show, is the page's.
void SheetFidelityTest::aFileChangedOutsideTheProgramIsCountedAsItOpens()
{
    const SheetPtr sheet = addSheet(u"<p>one two three four five</p>"_s);
    QCOMPARE(sheet->wordCount(), 5);
    QFile file(sheetFileURL(*sheet, *m_project));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<p>one two</p>");
    file.close();

    EditorView& view = showShared(sheet);
    QVERIFY(waitUntilLoaded(view));
    QTRY_COMPARE_WITH_TIMEOUT(wordsShown(view.wordCountLabelText()), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sheet->wordCount(), 2, 5000);
}

int main(int argc, char** argv)
{
    SheetFidelityTest::initMain();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    SheetFidelityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SheetFidelityTest.moc"
