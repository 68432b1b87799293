// Two ways the writer's hands reach the editor page, in the real program
// under X with real clicks and keys (XTest on a private display). A click in
// the page's margin beside a line, left or right, puts the caret at that end
// of the line and the keys typed next land there, also once the page came
// back after its renderer ended. The Format menu's keys typed in the flow of
// writing, at a fast typist's pace and a slow one's, format exactly the
// letters typed between them; each of them does what its menu item does,
// and the items still work when chosen from the menu.
#include "AutoNaming.h"
#include "DetailColumn.h"
#include "EditorPageProbe.h"
#include "EditorPane.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

auto withoutAutomaticNaming()
{
    UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    return qScopeGuard(
        [] { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); });
}

TiptapWebView* webView(Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    return editor ? editor->webView() : nullptr;
}

QWebEnginePage* page(Walk& walk)
{
    TiptapWebView* view = webView(walk);
    return view ? view->page() : nullptr;
}

// The HTML of the editor's block `index` (negative: from the end), without
// the classes the editor gives the block that holds the caret.
QString blockHtml(Walk& walk, int index)
{
    return evaluate(page(walk), u"(() => { const blocks = document.querySelector('.ProseMirror').children;"
                                " const copy = blocks[%1 < 0 ? blocks.length + %1 : %1].cloneNode(true);"
                                " for (const element of [copy, ...copy.querySelectorAll('[class]')])"
                                "   element.removeAttribute('class');"
                                " return copy.outerHTML; })()"_s.arg(index))
        .toString();
}

// The text of the editor's block `index` (negative: from the end).
QString blockText(Walk& walk, int index)
{
    return evaluate(page(walk), u"(() => { const blocks = document.querySelector('.ProseMirror').children;"
                                " return blocks[%1 < 0 ? blocks.length + %1 : %1].textContent; })()"_s.arg(index))
        .toString();
}

// Text typed key by key, `paceMs` apart, with the program running between.
void typeAtPace(const QString& text, int paceMs)
{
    for (const QChar character : text) {
        XTestInput::type(QString(character));
        QTest::qWait(paceMs);
    }
}

// Twenty short paragraphs, and a long one that wraps, before as many again:
// taller than the window.
QString marginSheet()
{
    QString html;
    for (int i = 0; i < 20; ++i)
        html += u"<p>Line %1 of the sheet.</p>"_s.arg(i);
    html += u"<p>"_s;
    for (int sentence = 1; sentence <= 14; ++sentence)
        html += u"Sentence %1 of the long paragraph runs on. "_s.arg(sentence);
    html += u"</p>"_s;
    for (int i = 20; i < 40; ++i)
        html += u"<p>Line %1 of the sheet.</p>"_s.arg(i);
    return html;
}

// Where on the view a click lands beside the middle of line `lineOf` (an
// expression of `rects`, the block's lines) of block `index`: halfway across
// the left margin, or the right one (short of the scroll bar). The block is
// brought to the middle of the view first, and measured once the blocks
// that came into view with it are laid out and stand still.
QPoint besideLine(Walk& walk, int index, const QString& lineOf, bool left)
{
    evaluate(page(walk), u"document.querySelector('.ProseMirror').children[%1].scrollIntoView({ block: 'center' }); 0"_s.arg(index));
    const QString measure =
        u"(() => { const text = document.querySelector('.ProseMirror');"
        " const block = text.children[%1]; const range = document.createRange();"
        " range.selectNodeContents(block); const rects = [...range.getClientRects()];"
        " const line = %2; const box = text.getBoundingClientRect();"
        " const y = (line.top + line.bottom) / 2;"
        " return [%3 ? box.left / 2 : (box.right + document.documentElement.clientWidth) / 2, y]; })()"_s
            .arg(index)
            .arg(lineOf, left ? u"true"_s : u"false"_s);
    QPoint last;
    for (int tries = 0; tries < 50; ++tries) {
        QTest::qWait(100);
        const QVariantList place = evaluate(page(walk), measure).toList();
        if (place.size() != 2)
            return {};
        const QPoint now(qRound(place[0].toDouble()), qRound(place[1].toDouble()));
        if (now.y() < 20 || now.y() > webView(walk)->height() - 20) {
            // Something else scrolled the page meanwhile (a page come back
            // shows its caret): the block is brought back.
            evaluate(page(walk), u"document.querySelector('.ProseMirror').children[%1].scrollIntoView({ block: 'center' }); 0"_s.arg(index));
            last = QPoint();
            continue;
        }
        if (now == last)
            return now;
        last = now;
    }
    return {};
}

// Opens the menu bar's menu `title` with a real click and clicks through
// `path` (a submenu's title, then its item), as a writer's mouse does;
// whether every step opened and was clicked.
bool chooseMenuItem(Walk& walk, const QString& title, const QStringList& path)
{
    QMenuBar* bar = walk.window().menuBar();
    QAction* top = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text().remove(u'&') == title)
            top = action;
    }
    if (!top || !top->menu())
        return false;
    XTestInput::click(bar, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    for (const QString& step : path) {
        // Clicked once the server shows it: a click before would go to the window under it.
        if (!EventLoopWait::until([&] { return menu->isVisible(); }, 5000) || !QTest::qWaitForWindowExposed(menu, 5000))
            return false;
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == step)
                item = action;
        }
        if (!item)
            return false;
        XTestInput::click(menu, menu->actionGeometry(item).center());
        if (item->menu())
            menu = item->menu();
    }
    return true;
}

// The page's renderer killed, and the page back with the sheet.
bool restartRenderer(Walk& walk)
{
    TiptapWebView* view = webView(walk);
    QSignalSpy ready(view->bridge(), &TiptapBridge::ready);
    QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);
    if (::kill(pid_t(view->page()->renderProcessPid()), SIGKILL) != 0 || !ended.wait(10000))
        return false;
    return EventLoopWait::until([&] { return !ready.isEmpty(); }, 30000)
           && EventLoopWait::until([&] { return walk.editorText().contains(u"Line 39"_s); }, 30000);
}

}  // namespace

class MarginClicksAndFormatKeysTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
    }

    // A click left of a line puts the caret at its start, one right of it at
    // its end, on a one-line paragraph and on the middle line of one that
    // wraps; the letters typed next land there. Then the page's renderer
    // ends, the page comes back, and the same clicks do the same.
    void aClickInAMarginPutsTheCaretAtThatEndOfTheLine()
    {
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Margins"_s, marginSheet());
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Margins"_s);
        QVERIFY(walk.readyEditor());

        struct Case {
            const char* name;
            int block;
            const char* line;  // of the block's lines
            bool left;
        };
        const Case cases[] = {
            {"left of a line", 12, "rects[0]", true},
            {"right of a line", 14, "rects[0]", false},
            {"left of a wrapped paragraph's middle line", 20, "rects[Math.floor(rects.length / 2)]", true},
            {"right of a wrapped paragraph's middle line", 20, "rects[Math.floor(rects.length / 2)]", false},
        };
        int typed = 0;
        for (const bool restarted : {false, true}) {
            if (restarted)
                QVERIFY2(restartRenderer(walk), "the page did not come back after its renderer ended");
            for (const Case& c : cases) {
                const QString name = u"%1%2"_s.arg(QLatin1String(c.name), restarted ? u" after a restart"_s : QString());
                const QString before = blockText(walk, c.block);
                // The caret is elsewhere first: at the start of the sheet.
                const QPoint at = besideLine(walk, c.block, QLatin1String(c.line), c.left);
                QVERIFY2(!at.isNull(), qPrintable(name));
                // Where the click is, with the caret at the line's start and at its end.
                const QString lineText = evaluate(page(walk),
                    u"(() => { const block = document.querySelector('.ProseMirror').children[%1];"
                    " const range = document.createRange(); range.selectNodeContents(block);"
                    " const rects = [...range.getClientRects()]; const line = %2;"
                    " const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT); let text = '';"
                    " for (let node = walker.nextNode(); node; node = walker.nextNode())"
                    "  for (let i = 0; i < node.length; i += 1) { const r = document.createRange(); r.setStart(node, i);"
                    "   r.setEnd(node, i + 1); const box = r.getBoundingClientRect();"
                    "   if (box.top >= line.top - 1 && box.bottom <= line.bottom + 1) text += node.data[i]; }"
                    " return text; })()"_s.arg(c.block).arg(QLatin1String(c.line))).toString().trimmed();
                QVERIFY2(!lineText.isEmpty(), qPrintable(name));
                evaluate(page(walk), u"window.__log = []; if (!window.__logging) { window.__logging = true;"
                    " document.addEventListener('mousedown', (e) => __log.push(`down ${e.target.className || e.target.tagName} ${e.clientX},${e.clientY}`), true);"
                    " window.addEventListener('keydown', (e) => __log.push(`key ${e.key}`), true); } 0"_s);
                XTestInput::click(webView(walk)->focusProxy(), at);
                const QString mark = u"Q%1"_s.arg(++typed);
                XTestInput::type(mark);
                QVERIFY2(EventLoopWait::until([&] { return blockText(walk, c.block).contains(mark); }, 10000),
                         qPrintable(u"%1: the keys went nowhere; the paragraph reads \"%2\"; the page's keyboard is with %3, "
                                    "the window's with %4"_s
                                        .arg(name, blockText(walk, c.block),
                                             evaluate(page(walk), u"`${document.activeElement?.className} (${document.hasFocus()}),"
                                                                  " selection ${document.querySelector('.ProseMirror').editor.state.selection.from}`"_s)
                                                 .toString(),
                                             QString::fromLatin1(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing")
                                             + (QApplication::focusWidget() == webView(walk)->focusProxy() ? u" (the page's)"_s : u" (not the page's)"_s)
                                             + u" log: "_s + evaluate(page(walk), u"JSON.stringify(window.__log)"_s).toString() + u" at %1,%2"_s.arg(at.x()).arg(at.y()))));
                const QString after = blockText(walk, c.block);
                QString expected = before;
                const qsizetype lineAt = before.indexOf(lineText);
                QVERIFY2(lineAt >= 0, qPrintable(name));
                if (c.left)
                    expected.insert(lineAt, mark);
                else
                    // At the end of the line: after its last letter, or
                    // after the space where the line wraps.
                    expected.insert(lineAt + lineText.size(), mark);
                const QString alsoRight = QString(before).insert(lineAt + lineText.size() + 1, mark);
                QVERIFY2(after == expected || (!c.left && after == alsoRight),
                         qPrintable(u"%1: the paragraph reads \"%2\", not \"%3\""_s.arg(name, after, expected)));
            }
        }

        // Split at Cursor right after a click left of a line cuts there.
        const QString cutBlock = blockText(walk, 30);
        const QPoint at = besideLine(walk, 30, u"rects[0]"_s, true);
        QVERIFY(!at.isNull());
        const SheetPtr whole = walk.window().detail().editorView()->pane().sheet();
        XTestInput::click(webView(walk)->focusProxy(), at);
        XTestInput::press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);  // Split at Cursor
        QVERIFY2(EventLoopWait::until(
            [&] {
                EditorView* editor = walk.window().detail().editorView();
                return editor && editor->pane().sheet() != whole;
            },
            20000), qPrintable(walk.listTitles().join(u", "_s) + u" / "_s + walk.editorText().left(60)));
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().startsWith(cutBlock); }, 10000),
                 qPrintable(u"the second part begins \"%1\", not \"%2\""_s.arg(walk.editorText().left(40), cutBlock)));
    }

    // "alpha", Ctrl+B, "BOLD", Ctrl+B, " plain", and Ctrl+B "sideways"
    // Ctrl+B " and " Ctrl+I "cold" Ctrl+I, each typed at 15, 40 and 80 ms a
    // key, each in a paragraph of its own: the marks cover exactly the
    // letters typed between the keys.
    void formattingKeysTypedInTheFlowMarkTheLettersBetweenThem()
    {
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Flow"_s, u"<p>Start.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Flow"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);

        // A piece is text to type, or a key (one letter after '^') with Ctrl.
        struct Sequence {
            QStringList pieces;
            QString html;
        };
        const QList<Sequence> sequences{
            {{u"alpha"_s, u"^B"_s, u"BOLD"_s, u"^B"_s, u" plain"_s}, u"<p>alpha<strong>BOLD</strong> plain</p>"_s},
            {{u"^B"_s, u"sideways"_s, u"^B"_s, u" and "_s, u"^I"_s, u"cold"_s, u"^I"_s, u" end"_s},
             u"<p><strong>sideways</strong> and <em>cold</em> end</p>"_s},
        };
        for (const int pace : {15, 40, 80}) {
            for (const Sequence& sequence : sequences) {
                XTestInput::press(Qt::Key_Return);
                QString plain;
                for (const QString& piece : sequence.pieces) {
                    if (piece.startsWith(u'^')) {
                        XTestInput::press(Qt::Key_A + (piece.at(1).unicode() - u'A'), Qt::ControlModifier);
                        QTest::qWait(pace);
                    } else {
                        typeAtPace(piece, pace);
                        plain += piece;
                    }
                }
                const QString name = u"%1 at %2 ms a key"_s.arg(sequence.pieces.join(QString())).arg(pace);
                QVERIFY2(EventLoopWait::until([&] { return blockText(walk, -1) == plain; }, 10000),
                         qPrintable(u"%1: the paragraph reads \"%2\""_s.arg(name, blockText(walk, -1))));
                QCOMPARE(blockHtml(walk, -1), sequence.html);
            }
        }

        // The menu's items still work when chosen: the last word made bold.
        XTestInput::press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(EventLoopWait::until([&] { return walk.editorSelection() == u"end"_s; }, 5000));
        QVERIFY(chooseMenuItem(walk, u"Format"_s, {u"Bold"_s}));
        QVERIFY2(EventLoopWait::until([&] { return blockHtml(walk, -1).endsWith(u"<strong>end</strong></p>"_s); }, 5000),
                 qPrintable(blockHtml(walk, -1)));
    }

    // Every key of the Format menu, typed with a word selected, does to it
    // what choosing its item does to the same word in another paragraph.
    void eachFormatKeyDoesWhatItsItemDoes()
    {
        const auto naming = withoutAutomaticNaming();
        const QString sheet = u"<p>Alpha word</p><p>between</p><p>Alpha word</p>"_s;
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Keys"_s, sheet);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Keys"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();
        const QString original = evaluate(page(walk), u"document.querySelector('.ProseMirror').innerHTML"_s).toString();

        QMenu* format = nullptr;
        for (QAction* action : walk.window().menuBar()->actions()) {
            if (action->menu() && action->text().remove(u'&') == u"Format"_s)
                format = action->menu();
        }
        QVERIFY(format);
        QList<QAction*> items;
        for (QAction* action : format->actions()) {
            if (action->menu()) {
                for (QAction* inner : action->menu()->actions()) {
                    if (!inner->shortcut().isEmpty())
                        items.append(inner);
                }
            } else if (!action->shortcut().isEmpty()) {
                items.append(action);
            }
        }
        QVERIFY(items.size() >= 13);
        const auto selectWordOf = [&](int block) {
            XTestInput::press(Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < block; ++i)
                XTestInput::press(Qt::Key_Down);
            XTestInput::press(Qt::Key_End);
            XTestInput::press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
            return EventLoopWait::until([&] { return walk.editorSelection() == u"word"_s; }, 5000);
        };
        for (QAction* item : std::as_const(items)) {
            const QKeyCombination key = item->shortcut()[0];
            const QString name = item->text();
            // "Paragraph" acts on a heading: both blocks made headings first.
            const bool onHeadings = key.key() == Qt::Key_0;
            for (const int block : {0, 2}) {
                if (!onHeadings)
                    break;
                QVERIFY2(selectWordOf(block), qPrintable(name));
                XTestInput::press(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
                QVERIFY(EventLoopWait::until([&] { return blockHtml(walk, block) == u"<h1>Alpha word</h1>"_s; }, 5000));
            }
            const QString before = blockHtml(walk, 0);
            QVERIFY2(selectWordOf(0), qPrintable(name));
            XTestInput::press(key.key(), key.keyboardModifiers());
            QVERIFY2(EventLoopWait::until([&] { return blockHtml(walk, 0) != before; }, 5000),
                     qPrintable(u"%1: its key did nothing"_s.arg(name)));
            QVERIFY2(selectWordOf(2), qPrintable(name));
            auto* menu = qobject_cast<QMenu*>(item->parent());
            QVERIFY2(chooseMenuItem(walk, u"Format"_s, menu == format ? QStringList{name} : QStringList{menu->title(), name}),
                     qPrintable(name));
            QVERIFY2(EventLoopWait::until([&] { return blockHtml(walk, -1) != before; }, 5000),
                     qPrintable(u"%1: its item did nothing"_s.arg(name)));
            QCOMPARE(blockHtml(walk, 0), blockHtml(walk, -1));
            // All undone, for the next key.
            for (int undo = 0; undo < (onHeadings ? 4 : 2); ++undo)
                XTestInput::press(Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(EventLoopWait::until(
                         [&] {
                             return evaluate(page(walk), u"document.querySelector('.ProseMirror').innerHTML"_s)
                                        .toString() == original;
                         },
                         5000),
                     qPrintable(name));
        }
    }
};

QTEST_MAIN(MarginClicksAndFormatKeysTest)
#include "MarginClicksAndFormatKeysTest.moc"
