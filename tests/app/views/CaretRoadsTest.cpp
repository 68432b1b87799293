// The caret goes where the writer's keys send it on a sheet far taller than
// the window, and the view shows it: Ctrl+End and Ctrl+Home, their Shift
// forms, PageDown and PageUp, the arrows across the edge of the view, a
// sheet that ends in a table. Every jump (a row of the outline or of the
// annotations, Find while typing, on Return and by its buttons, the
// typewriter's line, a resize of the window) leaves its target in view once
// the page has settled, and there it stays; the scroll bar's thumb dragged
// to the bottom shows the last line and stays where it was let go. In the
// real window on a private X display, with keys and clicks from the X
// server as a writer's hands make them.
#include "AutoNaming.h"
#include "DetailColumn.h"
#include "DocumentInspector.h"
#include "EditorPageProbe.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "InspectorChoices.h"
#include "InspectorRowButton.h"
#include "MainWindow.h"
#include "SegmentedControl.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QElapsedTimer>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

// Plain words of a sheet: none holds "lan", so that the sheet's only
// matches of "lantern" are the ones placed.
const QStringList vocabulary{u"the"_s,   u"quiet"_s, u"river"_s, u"turned"_s,  u"north"_s, u"past"_s,
                             u"old"_s,   u"mills"_s, u"and"_s,   u"stone"_s,   u"bridges"_s, u"where"_s,
                             u"boats"_s, u"waited"_s, u"for"_s,  u"morning"_s};

// A paragraph of `words` words, `inside` set among them after the first ten.
QString paragraph(int words, const QString& inside = {})
{
    QString text;
    text.reserve(words * 7);
    for (int i = 0; i < words; ++i) {
        if (i)
            text += u' ';
        if (i == 10 && !inside.isEmpty())
            text += inside + u' ';
        text += vocabulary.at(i % vocabulary.size());
    }
    return u"<p>"_s + text + u".</p>"_s;
}

// Twelve paragraphs of 150 words, some 1,800 words: several views tall.
QString roadsSheet()
{
    // Its title first, which automatic naming would give it too.
    QString html = u"<p>Roads</p>"_s;
    for (int i = 0; i < 12; ++i)
        html += paragraph(150);
    return html + u"<p>The roads end here.</p>"_s;
}

// Paragraphs, then a table whose last cell ends the sheet.
QString tableSheet()
{
    QString html = u"<p>Table</p>"_s;
    for (int i = 0; i < 10; ++i)
        html += paragraph(150);
    return html + u"<table><tr><th>Name</th><th>Place</th></tr><tr><td>Ada</td><td>Harbour</td></tr>"
                  "<tr><td>Bea</td><td>The table ends here</td></tr></table>"_s;
}

constexpr int chapters = 10;
constexpr int longParagraphs = 1334;  // of 150 words: 200,100 words
constexpr int chapterLength = longParagraphs / chapters;
// The paragraphs holding "lantern", the sheet's only two matches of it.
constexpr int firstLantern = 700;
constexpr int secondLantern = 1250;

QString chapterName(int chapter)
{
    return u"Chapter %1"_s.arg(chapter + 1);
}

QString passageName(int chapter)
{
    return u"marked passage %1"_s.arg(chapter + 1);
}

// 200,000 words in ten chapters under headings, each with one annotated
// passage in its middle.
QString longSheet()
{
    QString html = u"<p>Long</p>"_s;
    html.reserve(longParagraphs * 1100);
    const QString plain = paragraph(150);
    for (int i = 0; i < longParagraphs; ++i) {
        const int chapter = i / chapterLength;
        if (i % chapterLength == 0 && chapter < chapters)
            html += u"<h2>"_s + chapterName(chapter) + u"</h2>"_s;
        if (i % chapterLength == chapterLength / 2)
            html += paragraph(150, u"<span data-annotation=\"Note %1\">%2</span>"_s.arg(chapter + 1).arg(passageName(chapter)));
        else if (i == firstLantern || i == secondLantern)
            html += paragraph(150, u"lantern"_s);
        else
            html += plain;
    }
    return html + u"<p>The long sheet ends here.</p>"_s;
}

const QString editorScript = u"const ed = document.querySelector('.ProseMirror').editor;"_s;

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

}  // namespace

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Road)

class CaretRoadsTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private:
    std::unique_ptr<Walk> m_walk;
    QString m_openSheet;
    int m_words = 0;

    EditorView* editor() const { return m_walk->window().detail().editorView(); }
    QWebEnginePage* page() const { return editor() ? editor()->webView()->page() : nullptr; }
    // The web view, whose corner is the page's: clicks at page points.
    QWidget* pageWidget() const { return editor() ? editor()->webView() : nullptr; }
    QVariant run(const QString& script) const
    {
        if (!page()) {
            qWarning("no editor shows");
            WritersWalk::grab(&m_walk->window(), u"no-editor"_s);
            return {};
        }
        return evaluate(page(), u"(() => { "_s + editorScript + script + u" })()"_s);
    }
    SelectionOnScreen selection() const { return selectionOnScreenOf(page()); }

    // A word of its own for each use, so that every one is found alone.
    QString freshWord(const QString& stem) { return stem + QString::number(++m_words); }

    // Opens the sheet of that title, once its last block shows `ending`,
    // and gives its page the keyboard with a click on its first line.
    bool open(const QString& title, const QString& ending)
    {
        if (m_openSheet != title) {
            m_walk->clickListRow(title);
            if (!m_walk->readyEditor(30000))
                return false;
            const QString shown = u"return ed.view.dom.lastElementChild.textContent.includes('%1');"_s.arg(ending);
            if (!EventLoopWait::until([&] { return run(shown).toBool(); }, 30000))
                return false;
            m_openSheet = title;
        }
        run(u"window.scrollTo(0, 0); return 0;"_s);
        // In the middle of the second block, clear of the host's bar over the page's top.
        const QVariantList place = run(u"const box = ed.view.dom.children[1].getBoundingClientRect();"
                                       " return [box.left + 4, box.top + box.height / 2];"_s)
                                       .toList();
        if (place.size() != 2)
            return false;
        const QPoint at(qRound(place[0].toDouble()), qRound(place[1].toDouble()));
        // The road starts once the click has reached the page.
        run(u"window.clickedIn = false; window.addEventListener('mouseup', () => { window.clickedIn = true; },"
            " { once: true, capture: true }); return 0;"_s);
        XTestInput::click(pageWidget(), at);
        return EventLoopWait::until([&] { return run(u"return window.clickedIn && ed.view.hasFocus();"_s).toBool(); },
                                    10000);
    }

    // The caret placed where a road starts, the view where a writer would
    // have it; whether the caret shows there.
    bool placeCaret(Start start)
    {
        switch (start) {
        case Start::top:
            run(u"ed.commands.setTextSelection(1); window.scrollTo(0, 0); return 0;"_s);
            break;
        case Start::end:
            run(u"ed.commands.setTextSelection(ed.state.doc.content.size - 1);"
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

    // Checks `problem` 0.3 s, 1 s and 3 s after `since`; what it found, at
    // which moments, or nothing.
    static QString problemsOverTime(const QElapsedTimer& since, const std::function<QString()>& problem)
    {
        QStringList found;
        for (const int at : {300, 1000, 3000}) {
            const qint64 left = at - since.elapsed();
            if (left > 0)
                QTest::qWait(int(left));
            const QString now = problem();
            if (!now.isEmpty())
                found.append(u"at %1 s: %2"_s.arg(at / 1000.0).arg(now));
        }
        return found.join(u"; "_s);
    }

    QString selectionOutOfView() const
    {
        const SelectionOnScreen shown = selection();
        return shown.inView() ? QString() : u"the selection is out of view: "_s + shown.described();
    }

    // The page's current match of Find, which must show above the bar.
    QString matchOutOfView(int wantedParagraph) const
    {
        const QVariantList box = run(u"const match = document.querySelector('.find-current');"
                                     " if (!match) return [];"
                                     " const box = match.getBoundingClientRect();"
                                     " const dock = document.querySelector('.page-dock').getBoundingClientRect();"
                                     " const block = match.closest('.ProseMirror > *');"
                                     " return [box.top, box.bottom, Math.min(dock.top, window.innerHeight),"
                                     " [...ed.view.dom.children].indexOf(block)];"_s)
                                     .toList();
        if (box.size() != 4)
            return u"no match is current"_s;
        // After the title's block, each paragraph follows its chapter's heading.
        const int block = box[3].toInt();
        const int wantedBlock = 2 + wantedParagraph + qMin(wantedParagraph / chapterLength, chapters - 1);
        if (qAbs(block - wantedBlock) > 1)
            return u"the current match is in block %1, not in block %2"_s.arg(block).arg(wantedBlock);
        if (box[0].toDouble() < 0 || box[1].toDouble() > box[2].toDouble())
            return u"the current match shows at %1–%2 px, the page shows 0–%3 px above the bar"_s.arg(
                box[0].toInt()).arg(box[1].toInt()).arg(box[2].toInt());
        return {};
    }

    InspectorRowButton* inspectorRow(const QString& name) const
    {
        for (InspectorRowButton* row : m_walk->window().findChildren<InspectorRowButton*>()) {
            if (row->isVisible() && row->accessibleName() == name)
                return row;
        }
        return nullptr;
    }

    void showInspectorTab(InspectorTab tab)
    {
        DocumentInspector* inspector = m_walk->window().detail().editorView()->inspector();
        QVERIFY(inspector);
        if (inspector->tab() == tab)
            return;
        XTestInput::click(inspector->tabPicker()->segment(int(InspectorTabs::all().indexOf(tab))));
        QVERIFY(EventLoopWait::until([&] { return inspector->tab() == tab; }, 5000));
    }

    // A click on the inspector's row of that name, once it shows.
    void clickInspectorRow(const QString& name)
    {
        InspectorRowButton* row = nullptr;
        QVERIFY2(EventLoopWait::until([&] { return (row = inspectorRow(name)) != nullptr; }, 20000),
                 qPrintable(u"no row of the inspector shows %1"_s.arg(name)));
        XTestInput::click(row);
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
        defaults.setValue(u"show_inspector"_s, true);
        defaults.setValue(u"inspector_tab"_s, u"outline"_s);
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"Roads"_s, roadsSheet());
            library.addSheet(novel, u"Table"_s, tableSheet());
            library.addSheet(novel, u"Long"_s, longSheet());
        }
        m_walk = std::make_unique<Walk>();
        m_walk->window().resize(1300, 900);
        m_walk->clickSidebarRow(u"Novel"_s);
    }

    void cleanupTestCase() { m_walk.reset(); }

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

    void eachJumpShowsItsTarget_data()
    {
        QTest::addColumn<QString>("jump");
        for (const char* jump : {"outline", "annotations", "find while typing", "find on Return", "find by its button",
                                 "typewriter", "resize"})
            QTest::newRow(jump) << QString::fromLatin1(jump);
    }

    void eachJumpShowsItsTarget()
    {
        QFETCH(QString, jump);
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s));
        QElapsedTimer since;
        QStringList problems;
        const auto watch = [&](const QString& what, const std::function<QString()>& problem) {
            const QString found = problemsOverTime(since, problem);
            if (!found.isEmpty())
                problems.append(what + u": "_s + found);
        };
        if (jump == u"outline"_s) {
            showInspectorTab(InspectorTab::outline);
            for (const int chapter : {8, 2, 9, 5}) {
                clickInspectorRow(chapterName(chapter));
                since.start();
                watch(chapterName(chapter), [&] {
                    const QString wrong = selectionOutOfView();
                    if (!wrong.isEmpty())
                        return wrong;
                    const QString heading = run(u"return ed.state.selection.$from.parent.textContent;"_s).toString();
                    return heading == chapterName(chapter) ? QString() : u"the caret is in “%1”"_s.arg(heading.left(40));
                });
            }
        } else if (jump == u"annotations"_s) {
            showInspectorTab(InspectorTab::annotations);
            for (const int chapter : {7, 1, 9, 4}) {
                clickInspectorRow(passageName(chapter));
                since.start();
                watch(passageName(chapter), [&] {
                    const QString wrong = selectionOutOfView();
                    if (!wrong.isEmpty())
                        return wrong;
                    const QString selected = run(u"const { from, to } = ed.state.selection;"
                                                 " return ed.state.doc.textBetween(from, to);"_s)
                                                 .toString();
                    return selected == passageName(chapter) ? QString() : u"the selection holds “%1”"_s.arg(selected.left(40));
                });
            }
        } else if (jump.startsWith(u"find"_s)) {
            XTestInput::press(Qt::Key_F, Qt::ControlModifier);
            QVERIFY(EventLoopWait::until(
                [&] { return run(u"return document.activeElement?.classList.contains('find-query') ?? false;"_s).toBool(); },
                10000));
            XTestInput::type(u"lantern"_s);
            QVERIFY(EventLoopWait::until(
                [&] { return run(u"return document.querySelector('.find-count').textContent;"_s).toString() == u"1/2"_s; },
                20000));
            since.start();
            if (jump == u"find while typing"_s) {
                watch(u"the first match"_s, [&] { return matchOutOfView(firstLantern); });
            } else if (jump == u"find on Return"_s) {
                XTestInput::press(Qt::Key_Return);
                since.start();
                watch(u"the second match"_s, [&] { return matchOutOfView(secondLantern); });
                XTestInput::press(Qt::Key_Return);
                since.start();
                watch(u"the first match again"_s, [&] { return matchOutOfView(firstLantern); });
            } else {
                const QVariantList next = run(u"const button = [...document.querySelectorAll('.find-bar button')]"
                                              ".find((b) => b.dataset.action === 'Find Next');"
                                              " const box = button.getBoundingClientRect();"
                                              " return [box.left + box.width / 2, box.top + box.height / 2];"_s)
                                              .toList();
                QCOMPARE(next.size(), 2);
                const QPoint at(qRound(next[0].toDouble()), qRound(next[1].toDouble()));
                XTestInput::click(pageWidget(), at);
                since.start();
                watch(u"the second match"_s, [&] { return matchOutOfView(secondLantern); });
                XTestInput::click(pageWidget(), at);
                since.start();
                watch(u"the first match again"_s, [&] { return matchOutOfView(firstLantern); });
            }
            XTestInput::press(Qt::Key_Escape);
            QVERIFY(EventLoopWait::until([&] { return run(u"return ed.view.hasFocus();"_s).toBool(); }, 10000));
        } else if (jump == u"typewriter"_s) {
            m_walk->chooseMenuItem(u"View"_s, u"Typewriter Mode"_s);
            QVERIFY(EventLoopWait::until([&] { return run(u"return document.body.classList.contains('typewriter');"_s).toBool(); },
                                         10000));
            const auto centred = [&] {
                const SelectionOnScreen shown = selection();
                const double middle = (shown.top + shown.bottom) / 2;
                const double line = shown.bottom - shown.top;
                if (qAbs(middle - shown.viewHeight / 2) > line * 1.5)
                    return u"the caret's line is not in the middle: "_s + shown.described();
                return QString();
            };
            const auto typeAfter = [&](int key) {
                XTestInput::press(key, Qt::ControlModifier);
                XTestInput::type(u" "_s + freshWord(u"line"_s));
                since.start();
            };
            typeAfter(Qt::Key_End);
            watch(u"the last line"_s, centred);
            // A letter in the middle of the sheet, reached from a heading.
            showInspectorTab(InspectorTab::outline);
            clickInspectorRow(chapterName(6));
            XTestInput::type(u"x"_s);
            XTestInput::press(Qt::Key_Down);
            XTestInput::press(Qt::Key_Down);
            since.start();
            watch(u"a line below a heading"_s, centred);
            m_walk->chooseMenuItem(u"View"_s, u"Typewriter Mode"_s);
            QVERIFY(EventLoopWait::until([&] { return !run(u"return document.body.classList.contains('typewriter');"_s).toBool(); },
                                         10000));
        } else if (jump == u"resize"_s) {
            showInspectorTab(InspectorTab::outline);
            clickInspectorRow(chapterName(4));
            QVERIFY(EventLoopWait::until([&] { return selection().inView(); }, 5000));
            QWidget& window = m_walk->window();
            for (const QSize size : {QSize(900, 900), QSize(1300, 700), QSize(1000, 1000), QSize(1300, 900)}) {
                window.resize(size);
                since.start();
                watch(u"%1×%2"_s.arg(size.width()).arg(size.height()), [&] { return selectionOutOfView(); });
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }

    // The scroll bar's thumb dragged to the bottom of its track and held
    // there: the last line shows, and once let go the thumb stays.
    void theThumbDraggedToTheBottomShowsTheEnd()
    {
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s));
        QWidget* widget = pageWidget();
        // The page's own scroll bar runs down its right edge.
        const QVariantList bar = run(u"return [window.innerWidth - document.documentElement.clientWidth,"
                                     " window.innerHeight, document.documentElement.scrollHeight];"_s)
                                     .toList();
        QCOMPARE(bar.size(), 3);
        const int barWidth = bar[0].toInt();
        const int height = bar[1].toInt();
        QVERIFY2(barWidth > 4, "the page shows no scroll bar");
        const int x = widget->width() - barWidth / 2 - 1;
        // At the top the thumb starts below the arrow (if the bar draws one).
        XTestInput::pressButton(widget, QPoint(x, barWidth + 4));
        QTest::qWait(100);
        XTestInput::movePointer(widget, QPoint(x, height + 40));
        QTest::qWait(1000);
        const auto endShown = [&] {
            return run(u"const box = ed.view.dom.lastElementChild.getBoundingClientRect();"
                       " return box.bottom <= window.innerHeight && box.top >= 0;"_s)
                .toBool();
        };
        const auto scrolled = [&] { return run(u"return window.scrollY;"_s).toDouble(); };
        const auto maximum = [&] {
            return run(u"return document.documentElement.scrollHeight - window.innerHeight;"_s).toDouble();
        };
        const double held = scrolled();
        QVERIFY2(endShown(), qPrintable(u"held at the bottom, the page shows %1 of %2 px"_s.arg(held).arg(maximum())));
        XTestInput::releaseButton();
        // The thumb moves by the track's height for the sheet's; a few
        // pixels of it are that many views of the sheet.
        const double pixelOfThumb = bar[2].toDouble() / height;
        QElapsedTimer since;
        since.start();
        const QString problems = problemsOverTime(since, [&] {
            const double now = scrolled();
            if (qAbs(now - held) > 3 * pixelOfThumb)
                return u"the thumb moved: the page went from %1 to %2 px of %3"_s.arg(held).arg(now).arg(maximum());
            return endShown() ? QString() : u"the last line is out of view"_s;
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

QTEST_MAIN(CaretRoadsTest)
#include "CaretRoadsTest.moc"
