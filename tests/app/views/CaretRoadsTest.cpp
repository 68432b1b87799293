// The caret goes where the writer's keys send it on a sheet far taller than
// the window, and the view shows it: Ctrl+End and Ctrl+Home (a word typed at
// once), their Shift forms, the two pressed in turn with typing between,
// PageDown and PageUp, the arrows across the edge of the view, a sheet that
// ends in a table, and sheets that start and end with a block holding no
// text (a picture, a divider, a formula, a table of contents), which stays
// in the saved file. Real keys from the X server, in the real window.
#include "TallSheetWalk.h"
#include "TarnwicketApp.h"
#include "TypedMarkers.h"
#include "Workspace.h"

using namespace TallSheets;

namespace {

// Where the caret starts before the keys of a road.
enum class Start { top, end, lastLineInView, firstLineInView };

// The keys of a road.
enum class Road {
    endThenWord,
    homeThenWord,
    endAndHomeInTurn,
    selectToEnd,
    selectToStart,
    pageDown,
    pageUp,
    downAcrossBottom,
    upAcrossTop,
};

// A block at both ends of a sheet several views tall, and what the sheet's
// file holds of it.
struct EdgeBlock {
    QString sheet;
    QString html;
    QString inFile;
};

const QList<EdgeBlock>& edgeBlocks()
{
    static const QList<EdgeBlock> blocks{
        {u"Picture"_s,
         u"<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\" alt=\"a dot\">"_s,
         u"<img"_s},
        {u"Divider"_s, u"<hr>"_s, u"<hr"_s},
        {u"Formula"_s, u"<div data-type=\"equation\" data-latex=\"E=mc^2\"></div>"_s, u"data-type=\"equation\""_s},
        {u"Contents"_s, u"<nav data-type=\"toc\"></nav>"_s, u"data-type=\"toc\""_s},
        {u"Grid"_s, u"<table><tr><td>Left cell</td><td>Right cell</td></tr></table>"_s, u"<table"_s},
    };
    return blocks;
}

QString edgeSheet(const EdgeBlock& block)
{
    QString html = block.html;
    for (int i = 0; i < 10; ++i)
        html += paragraph(150);
    return html + u"<p>The %1 sheet ends here.</p>"_s.arg(block.sheet.toLower()) + block.html;
}

QString edgeEnding(const EdgeBlock& block)
{
    return block.sheet == u"Grid"_s ? u"Right cell"_s : u"The %1 sheet ends here"_s.arg(block.sheet.toLower());
}

// The first and the last place of the sheet where text stands, in the page.
const QString textEdges = u"let first = null, last = null;"
                          " ed.state.doc.descendants((node, pos) => {"
                          "   if (!node.isTextblock) return true;"
                          "   if (first === null) first = pos + 1;"
                          "   last = pos + 1 + node.content.size;"
                          "   return false;"
                          " });"_s;

}  // namespace

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Road)

class CaretRoadsTest : public QObject, private TallSheetWalk {
    Q_OBJECT
public:
    static void initMain() { prepareDisplay(); }

private:
    // The caret placed where a road starts, the view where a writer would
    // have it; whether the caret shows there.
    bool placeCaret(Start start)
    {
        switch (start) {
        case Start::top:
            run(textEdges + u" ed.commands.setTextSelection(first); window.scrollTo(0, 0); return 0;"_s);
            break;
        case Start::end:
            run(textEdges + u" ed.commands.setTextSelection(last);"
                " window.scrollTo(0, document.documentElement.scrollHeight); return 0;"_s);
            break;
        case Start::lastLineInView:
            run(u"window.scrollTo(0, 0); const box = ed.view.dom.getBoundingClientRect();"
                " const at = ed.view.posAtCoords({ left: box.left + 4, top: window.innerHeight - 30 });"
                " ed.commands.setTextSelection(at.pos); return 0;"_s);
            break;
        case Start::firstLineInView:
            run(u"window.scrollTo(0, document.documentElement.scrollHeight / 2);"
                " const box = ed.view.dom.getBoundingClientRect();"
                " const at = ed.view.posAtCoords({ left: box.left + 4, top: 30 });"
                " ed.commands.setTextSelection(at.pos); return 0;"_s);
            break;
        }
        QTest::qWait(100);
        return selection().inView();
    }


private slots:
    void initTestCase()
    {
        const QString problem = startProblem();
        TW_REQUIRE_VIRTUAL_DISPLAY(problem);
        QList<std::pair<QString, QString>> edges;
        for (const EdgeBlock& block : edgeBlocks())
            edges.append({block.sheet, edgeSheet(block)});
        start(edges);
    }

    void cleanupTestCase() { stop(); }

    void eachRoadLandsWhereTheKeysSendIt_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<Start>("start");
        QTest::addColumn<Road>("road");
        for (const QString& sheet : {u"Roads"_s, u"Long"_s}) {
            const QByteArray on = sheet.toUtf8();
            QTest::newRow("Ctrl+End, a word: " + on) << sheet << Start::top << Road::endThenWord;
            QTest::newRow("Ctrl+Home, a word: " + on) << sheet << Start::end << Road::homeThenWord;
            QTest::newRow("Ctrl+Shift+End from the top: " + on) << sheet << Start::top << Road::selectToEnd;
            QTest::newRow("Ctrl+Shift+Home from the end: " + on) << sheet << Start::end << Road::selectToStart;
        }
        QTest::newRow("Ctrl+End, a word, Ctrl+Home, a word") << u"Roads"_s << Start::top << Road::endAndHomeInTurn;
        QTest::newRow("PageDown") << u"Roads"_s << Start::top << Road::pageDown;
        QTest::newRow("PageUp") << u"Roads"_s << Start::end << Road::pageUp;
        QTest::newRow("Down across the bottom") << u"Roads"_s << Start::lastLineInView << Road::downAcrossBottom;
        QTest::newRow("Up across the top") << u"Roads"_s << Start::firstLineInView << Road::upAcrossTop;
        QTest::newRow("Ctrl+End, a word: a final table") << u"Table"_s << Start::top << Road::endThenWord;
    }

    void eachRoadLandsWhereTheKeysSendIt()
    {
        QFETCH(QString, sheet);
        QFETCH(Start, start);
        QFETCH(Road, road);
        const QString ending = sheet == u"Roads"_s ? u"The roads end here"_s
                               : sheet == u"Table"_s ? u"The table ends here"_s
                                                     : u"The long sheet ends here"_s;
        QVERIFY(open(sheet, ending));
        QVERIFY2(placeCaret(start), qPrintable(selection().described()));
        const SelectionOnScreen before = selection();
        const QString lastBlockText = u"return ed.view.dom.lastElementChild.textContent;"_s;
        const QString firstBlockText = u"return ed.view.dom.firstElementChild.textContent;"_s;
        // The text of the table's last cell, or of the sheet's last block.
        const QString lastCellText = u"const cells = ed.view.dom.lastElementChild.querySelectorAll('td, th');"
                                     " return cells.length ? cells[cells.length - 1].textContent"
                                     " : ed.view.dom.lastElementChild.textContent;"_s;

        switch (road) {
        case Road::endThenWord: {
            const QString word = freshWord(u"zulu"_s);
            XTestInput::press(Qt::Key_End, Qt::ControlModifier);
            XTestInput::type(u" "_s + word);
            QVERIFY(EventLoopWait::until([&] { return run(u"return ed.getText().includes('%1');"_s.arg(word)).toBool(); },
                                         10000));
            const QString last = run(lastCellText).toString();
            QVERIFY2(last.endsWith(ending + u" "_s + word) || last.endsWith(ending + u". "_s + word),
                     qPrintable(u"the word went elsewhere: the last block reads …%1"_s.arg(last.right(120))));
            break;
        }
        case Road::homeThenWord: {
            const QString word = freshWord(u"Alpha"_s);
            XTestInput::press(Qt::Key_Home, Qt::ControlModifier);
            XTestInput::type(word + u" "_s);
            QVERIFY(EventLoopWait::until([&] { return run(u"return ed.getText().includes('%1');"_s.arg(word)).toBool(); },
                                         10000));
            const QString first = run(firstBlockText).toString();
            QVERIFY2(first.startsWith(word + u" "_s),
                     qPrintable(u"the word went elsewhere: the first block reads %1…"_s.arg(first.left(120))));
            // The top of the page shows, its margin above the first line too.
            const double scrolled = run(u"return window.scrollY;"_s).toDouble();
            QVERIFY2(scrolled == 0, qPrintable(u"the page is scrolled %1 px down"_s.arg(scrolled)));
            break;
        }
        case Road::endAndHomeInTurn: {
            const QString last = freshWord(u"omega"_s);
            const QString first = freshWord(u"Alpha"_s);
            XTestInput::press(Qt::Key_End, Qt::ControlModifier);
            XTestInput::type(u" "_s + last);
            QTest::qWait(150);
            XTestInput::press(Qt::Key_Home, Qt::ControlModifier);
            XTestInput::type(first + u" "_s);
            QVERIFY(EventLoopWait::until([&] { return run(u"return ed.getText().includes('%1');"_s.arg(first)).toBool(); },
                                         10000));
            QVERIFY2(run(lastBlockText).toString().endsWith(u" "_s + last),
                     qPrintable(u"the last block reads …%1"_s.arg(run(lastBlockText).toString().right(120))));
            QVERIFY2(run(firstBlockText).toString().startsWith(first + u" "_s),
                     qPrintable(u"the first block reads %1…"_s.arg(run(firstBlockText).toString().left(120))));
            break;
        }
        case Road::selectToEnd:
        case Road::selectToStart: {
            const bool toEnd = road == Road::selectToEnd;
            XTestInput::press(toEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
            // The whole sheet from its first letter to its last.
            const auto whole = [&] {
                const SelectionOnScreen now = selection();
                return now.from == 1 && now.to == now.size - 1;
            };
            const bool selected = EventLoopWait::until(whole, 5000);
            QVERIFY2(selected, qPrintable(u"the selection holds "_s + selection().described()));
            break;
        }
        case Road::pageDown:
        case Road::pageUp: {
            const bool down = road == Road::pageDown;
            XTestInput::press(down ? Qt::Key_PageDown : Qt::Key_PageUp);
            const auto moved = [&] { return selection().from != before.from; };
            QVERIFY2(EventLoopWait::until(moved, 5000), "the caret did not move");
            QTest::qWait(200);
            const SelectionOnScreen after = selection();
            // By about a view: how far the caret went down the sheet.
            const double went = (after.top + after.scrollTop) - (before.top + before.scrollTop);
            const double view = before.viewHeight;
            const double wanted = down ? went : -went;
            QVERIFY2(wanted > view / 2 && wanted < view * 1.5,
                     qPrintable(u"the caret went %1 px in a view %2 px tall"_s.arg(qRound(went)).arg(qRound(view))));
            break;
        }
        case Road::downAcrossBottom:
        case Road::upAcrossTop: {
            const bool down = road == Road::downAcrossBottom;
            for (int i = 0; i < 3; ++i)
                XTestInput::press(down ? Qt::Key_Down : Qt::Key_Up);
            QTest::qWait(300);
            const SelectionOnScreen after = selection();
            const double went = (after.top + after.scrollTop) - (before.top + before.scrollTop);
            const double line = run(u"return parseFloat(getComputedStyle(ed.view.dom).lineHeight);"_s).toDouble();
            const double wanted = down ? went : -went;
            // A paragraph's margin may lie between.
            QVERIFY2(wanted > line * 2.5 && wanted < line * 5,
                     qPrintable(u"three lines went %1 px, a line is %2 px"_s.arg(qRound(went)).arg(qRound(line))));
            // Past the edge of the view: it moved to keep the caret.
            QVERIFY2(after.scrollTop != before.scrollTop, "the view never moved");
            break;
        }
        }
        // Wherever the caret went, it shows, and it stays shown.
        QElapsedTimer since;
        since.start();
        const QString problems = problemsOverTime(since, [&] {
            const SelectionOnScreen shown = selection();
            // A selection taller than the view shows its moving end.
            const bool headShown = run(u"const c = ed.view.coordsAtPos(ed.state.selection.head);"
                                       " return c.top >= 0 && c.bottom <= window.innerHeight;"_s)
                                       .toBool();
            return headShown ? QString() : u"the caret is out of view: "_s + shown.described();
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Ctrl+End and Ctrl+Home on a sheet that starts and ends with a block
    // holding no text, or a table: a word typed at once stands beside the
    // block (in a cell of the table), and the saved sheet still holds the
    // block; the Shift forms select the text up to the edge. Wherever the
    // caret went, it shows.
    void theBlockAtTheEdgeStaysAndTheCaretStandsBesideIt_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<Road>("road");
        for (qsizetype block = 0; block < edgeBlocks().size(); ++block) {
            const QByteArray on = edgeBlocks().at(block).sheet.toUtf8();
            QTest::newRow("Ctrl+End, a word: " + on) << int(block) << Road::endThenWord;
            QTest::newRow("Ctrl+Home, a word: " + on) << int(block) << Road::homeThenWord;
            QTest::newRow("Ctrl+Shift+End from the top: " + on) << int(block) << Road::selectToEnd;
            QTest::newRow("Ctrl+Shift+Home from the end: " + on) << int(block) << Road::selectToStart;
        }
    }

    void theBlockAtTheEdgeStaysAndTheCaretStandsBesideIt()
    {
        QFETCH(int, block);
        QFETCH(Road, road);
        const EdgeBlock& edge = edgeBlocks().at(block);
        const bool grid = edge.sheet == u"Grid"_s;
        QVERIFY(open(edge.sheet, edgeEnding(edge)));
        const bool toEnd = road == Road::endThenWord || road == Road::selectToEnd;
        QVERIFY2(placeCaret(road == Road::selectToStart || road == Road::homeThenWord ? Start::end : Start::top),
                 qPrintable(selection().described()));
        const Qt::KeyboardModifiers shift = road == Road::selectToEnd || road == Road::selectToStart
                                                ? Qt::ShiftModifier
                                                : Qt::NoModifier;
        XTestInput::press(toEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier | shift);

        if (shift) {
            // From the first letter to the last: no block without text in it.
            const auto selected = [&] {
                return run(textEdges + u" const { from, to } = ed.state.selection;"
                                       " return from === first && to === last;"_s)
                    .toBool();
            };
            QVERIFY2(EventLoopWait::until(selected, 5000), qPrintable(u"the selection holds "_s + selection().described()));
        } else {
            const QString word = freshWord(toEnd ? u"zulu"_s : u"Alpha"_s);
            XTestInput::type(word);
            QVERIFY(EventLoopWait::until(
                [&] { return run(u"return ed.getText().includes('%1');"_s.arg(word)).toBool(); }, 10000));
            // Beside the block: in a paragraph of its own before or after it,
            // or at the edge of the table's first or last cell.
            const QString edgeText = run(u"const block = ed.state.doc.%1;"
                                         " if (block.type.name !== 'table') return block.textContent;"
                                         " let cells = []; block.descendants((node) => {"
                                         "   if (node.isTextblock) cells.push(node.textContent); return !node.isTextblock; });"
                                         " return cells[%2];"_s.arg(toEnd ? u"lastChild"_s : u"firstChild"_s,
                                                                    toEnd ? u"cells.length - 1"_s : u"0"_s))
                                         .toString();
            const QString wanted = grid ? (toEnd ? u"Right cell"_s + word : word + u"Left cell"_s) : word;
            QVERIFY2(edgeText == wanted, qPrintable(u"the sheet's %1 block reads “%2”"_s.arg(toEnd ? u"last"_s : u"first"_s,
                                                                                              edgeText.left(120))));
            // The saved sheet holds the word and both blocks.
            QVERIFY(m_walk->flushEditor());
            ProjectPtr novel;
            for (const ProjectPtr& project : m_walk->app().workspace()->projects())
                if (project->title() == u"Novel"_s)
                    novel = project;
            QVERIFY(novel);
            SheetPtr sheet;
            for (const SheetPtr& candidate : novel->allSheets())
                if (candidate->title() == edge.sheet)
                    sheet = candidate;
            QVERIFY(sheet);
            QString saved;
            QVERIFY(EventLoopWait::until(
                [&] {
                    saved = TypedMarkers::bodyOf(*sheet, *novel);
                    return saved.contains(word);
                },
                5000));
            QCOMPARE(saved.count(edge.inFile), 2);
        }
        // Wherever the caret went, it shows, and it stays shown.
        QElapsedTimer since;
        since.start();
        const QString problems = problemsOverTime(
            since,
            [&] {
                const bool headShown = run(u"const c = ed.view.coordsAtPos(ed.state.selection.head);"
                                           " return c.top >= 0 && c.bottom <= window.innerHeight;"_s)
                                           .toBool();
                return headShown ? QString() : u"the caret is out of view: "_s + selection().described();
            },
            {300, 1000});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

QTEST_MAIN(CaretRoadsTest)
#include "CaretRoadsTest.moc"
