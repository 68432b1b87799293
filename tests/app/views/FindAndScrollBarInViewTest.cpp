// Find (the first match while the query is typed, the next on Return and
// by its button) leaves the match in view once the page has settled, and
// there it stays; with the bar open, the caret the writer types at stays
// above it; Find counts, steps round the ends and replaces on a long sheet
// and draws the matches wherever the view goes; the scroll bar's thumb
// dragged to the bottom and held shows the last line and stays where it was
// let go. Each on a 200,000-word sheet just opened (the caret also on a
// short one), with real clicks and keys from the X server, in the real
// window. The other jumps have their own program beside this one.
#include "TallSheetWalk.h"

using namespace TallSheets;

class FindAndScrollBarInViewTest : public QObject, private TallSheetWalk {
    Q_OBJECT
public:
    static void initMain() { prepareDisplay(); }

private:
    QString countText() const { return run(u"return document.querySelector('.find-count').textContent;"_s).toString(); }
    bool barShown() const { return run(u"return !document.querySelector('.find-bar').hidden;"_s).toBool(); }

    // Find opened with its key, `query` typed into it and counted.
    void openFindOn(const QString& query)
    {
        // Opened again, it selects the query before for the next to replace.
        XTestInput::press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(EventLoopWait::until(
            [&] { return run(u"return document.activeElement?.classList.contains('find-query') ?? false;"_s).toBool(); },
            10000));
        XTestInput::type(query);
        QVERIFY2(EventLoopWait::until(
                     [&] {
                         return run(u"return document.querySelector('.find-query').value === '%1'"
                                    " && /^[0-9]+\\/[0-9]+$/.test(document.querySelector('.find-count').textContent);"_s
                                        .arg(query))
                             .toBool();
                     },
                     20000),
                 qPrintable(u"Find did not count \"%1\": it shows %2"_s.arg(query, countText())));
    }

    // A click on the bar's button of that action, where the page shows it.
    void clickBarButton(const QString& action)
    {
        const QVariantList box = run(u"const button = document.querySelector('.find-bar [data-action=\"%1\"]');"
                                     " const box = button.getBoundingClientRect();"
                                     " return [box.left + box.width / 2, box.top + box.height / 2];"_s.arg(action))
                                     .toList();
        QCOMPARE(box.size(), 2);
        XTestInput::click(pageWidget(), QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())));
    }

    void closeFind()
    {
        clickBarButton(u"Close"_s);
        QVERIFY(EventLoopWait::until([&] { return !barShown(); }, 10000));
    }

private slots:
    void initTestCase()
    {
        const QString problem = startProblem();
        TW_REQUIRE_VIRTUAL_DISPLAY(problem);
        start();
    }

    void cleanupTestCase() { stop(); }

    void eachFindShowsItsMatch_data()
    {
        QTest::addColumn<QString>("jump");
        for (const char* jump : {"find while typing", "find on Return", "find by its button"})
            QTest::newRow(jump) << QString::fromLatin1(jump);
    }

    void eachFindShowsItsMatch()
    {
        QFETCH(QString, jump);
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s, true));
        QElapsedTimer since;
        QStringList problems;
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
            watch(problems, u"the first match"_s, since, [&] { return matchOutOfView(firstLantern); });
        } else if (jump == u"find on Return"_s) {
            XTestInput::press(Qt::Key_Return);
            since.start();
            watch(problems, u"the second match"_s, since, [&] { return matchOutOfView(secondLantern); });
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
            watch(problems, u"the second match"_s, since, [&] { return matchOutOfView(secondLantern); });
        }
        XTestInput::press(Qt::Key_Escape);
        QVERIFY(EventLoopWait::until([&] { return run(u"return ed.view.hasFocus();"_s).toBool(); }, 10000));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }

    // The scroll bar's thumb dragged to the bottom of its track and held
    // there: the last line shows, and once let go the thumb stays.
    void theThumbDraggedToTheBottomShowsTheEnd()
    {
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s, true));
        QWidget* widget = pageWidget();
        // The page's own scroll bar runs down its right edge.
        const QVariantList bar = run(u"return [window.innerWidth - document.documentElement.clientWidth,"
                                     " window.innerHeight, document.documentElement.scrollHeight,"
                                     " ed.view.dom.clientWidth];"_s)
                                     .toList();
        QCOMPARE(bar.size(), 4);
        const QString textBox = u"return [String(document.documentElement.scrollHeight),"
                                " String(ed.view.dom.clientWidth)];"_s;
        const int barWidth = bar[0].toInt();
        const int height = bar[1].toInt();
        QVERIFY2(barWidth > 4, "the page shows no scroll bar");
        const int x = widget->width() - barWidth / 2 - 1;
        // The sheet's loading done, so that the drag is all the page does.
        run(u"window.idle = false; requestIdleCallback(() => { window.idle = true; }); return 0;"_s);
        QVERIFY(EventLoopWait::until([&] { return run(u"return window.idle;"_s).toBool(); }, 30000));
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
        // The page follows the held thumb in its own time.
        EventLoopWait::until(endShown, 15000);
        const double held = scrolled();
        QVERIFY2(endShown(), qPrintable(u"held at the bottom, the page shows %1 of %2 px; when the thumb was taken "
                                        "the sheet was %3 px tall and %4 px wide, now %5"_s.arg(held)
                                            .arg(maximum())
                                            .arg(bar[2].toDouble())
                                            .arg(bar[3].toDouble())
                                            .arg(run(textBox).toStringList().join(u" px tall and "_s) + u" px wide"_s)));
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

    // On the long sheet: the count of a word found ten times and of one
    // found thousands of times; the next and previous match round the ends;
    // the matches drawn where the view goes; Replace and Replace All.
    void findCountsStepsAndReplacesOnALongSheet()
    {
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s));
        // Each chapter's marked passage, by the chapter's number.
        const auto currentPassage = [&] {
            return run(u"const current = document.querySelector('.find-current');"
                       " return current ? current.closest('.ProseMirror > *').textContent.match(/(passage|lane) ([0-9]+)/)?.[2] ?? '' : '';"_s)
                .toString();
        };
        const auto countReads = [&](const QString& wanted) {
            return EventLoopWait::until([&] { return countText() == wanted; }, 20000);
        };
        openFindOn(u"passage"_s);
        QVERIFY2(countReads(u"1/10"_s), qPrintable(countText()));
        QCOMPARE(currentPassage(), u"1"_s);
        struct Step {
            Qt::KeyboardModifiers modifiers;
            const char* count;
            const char* passage;
        };
        for (const Step& step : {Step{Qt::NoModifier, "2/10", "2"}, Step{Qt::ShiftModifier, "1/10", "1"},
                                 Step{Qt::ShiftModifier, "10/10", "10"}, Step{Qt::NoModifier, "1/10", "1"}}) {
            XTestInput::press(Qt::Key_Return, step.modifiers);
            QVERIFY2(countReads(QLatin1String(step.count)), qPrintable(countText()));
            QCOMPARE(currentPassage(), QLatin1String(step.passage));
        }

        // A word of every paragraph: counted as often as the sheet holds it,
        // and drawn in every block the view shows, here and at the end.
        const QString wanted = run(u"let found = 0; ed.state.doc.descendants((node) => {"
                                   " if (!node.isTextblock) return true;"
                                   " found += node.textContent.toLowerCase().split('boats').length - 1; return false; });"
                                   " return String(found);"_s)
                                   .toString();
        QVERIFY(wanted.toInt() > 10000);
        openFindOn(u"boats"_s);
        QVERIFY2(countReads(u"1/"_s + wanted), qPrintable(countText() + u" for "_s + wanted));
        const QString drawnInView =
            u"const blocks = [...ed.view.dom.children].filter((block) => { const box = block.getBoundingClientRect();"
            " return box.bottom > 0 && box.top < window.innerHeight; });"
            " const found = blocks.reduce((sum, block) => sum + block.textContent.toLowerCase().split('boats').length - 1, 0);"
            " const drawn = blocks.reduce((sum, block) => sum + block.querySelectorAll('.find-match, .find-current').length, 0);"
            " return found > 0 && found === drawn ? '' : `${drawn} of ${found} drawn in ${blocks.length} blocks`;"_s;
        QVERIFY2(EventLoopWait::until([&] { return run(drawnInView).toString().isEmpty(); }, 10000),
                 qPrintable(run(drawnInView).toString()));
        run(u"window.scrollTo(0, document.documentElement.scrollHeight); return 0;"_s);
        QVERIFY2(EventLoopWait::until([&] { return run(drawnInView).toString().isEmpty(); }, 10000),
                 qPrintable(u"at the end: "_s + run(drawnInView).toString()));

        // Replace takes the current passage, the next one becomes current;
        // Replace All takes the rest.
        openFindOn(u"passage"_s);
        QVERIFY2(countReads(u"1/10"_s), qPrintable(countText()));
        XTestInput::press(Qt::Key_Tab);
        XTestInput::press(Qt::Key_Tab);
        XTestInput::press(Qt::Key_Tab);
        XTestInput::type(u"lane"_s);
        QVERIFY(EventLoopWait::until([&] { return run(u"return document.activeElement.value;"_s).toString() == u"lane"_s; },
                                     10000));
        clickBarButton(u"Replace"_s);
        QVERIFY2(countReads(u"1/9"_s), qPrintable(countText()));
        QCOMPARE(currentPassage(), u"2"_s);
        QVERIFY(run(u"return ed.state.doc.textContent.includes('marked lane 1 ');"_s).toBool());
        clickBarButton(u"Replace All"_s);
        QVERIFY2(countReads(u"0/0"_s), qPrintable(countText()));
        QCOMPARE(run(u"return ed.state.doc.textContent.split('marked lane').length - 1;"_s).toInt(), 10);
        closeFind();
    }

    // With the Find bar open, the writer clicks into the text, goes to its
    // end and types on, a line at a time: the caret shows above the bar.
    void theCaretStaysAboveTheOpenBar_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("a short sheet") << u"Roads"_s;
        QTest::newRow("a long sheet") << u"Long"_s;
    }

    void theCaretStaysAboveTheOpenBar()
    {
        QFETCH(QString, sheet);
        const QString ending = sheet == u"Roads"_s ? u"The roads end here"_s : u"The long sheet ends here"_s;
        QVERIFY(open(sheet, ending));
        openFindOn(u"boats"_s);
        // The bar stays open; the text takes the keys.
        QVERIFY(open(sheet, ending));
        QVERIFY(barShown());
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        const QString word = freshWord(u"below"_s);
        XTestInput::type(u" "_s + word);
        XTestInput::press(Qt::Key_Return);
        XTestInput::type(word + u"x"_s);
        QVERIFY(EventLoopWait::until(
            [&] { return run(u"return ed.view.dom.lastElementChild.textContent === '%1x';"_s.arg(word)).toBool(); },
            10000));
        QElapsedTimer since;
        since.start();
        const QString problems = problemsOverTime(since, [&] {
            const QVariantList at = run(u"const caret = ed.view.coordsAtPos(ed.state.selection.head);"
                                        " const bar = document.querySelector('.find-bar').getBoundingClientRect();"
                                        " return [caret.top, caret.bottom, bar.top];"_s)
                                        .toList();
            if (at.size() != 3)
                return u"the page did not say where the caret is"_s;
            if (at[0].toDouble() < 0 || at[1].toDouble() > at[2].toDouble())
                return u"the caret shows at %1–%2 px, the bar begins at %3 px"_s.arg(at[0].toInt()).arg(at[1].toInt()).arg(
                    at[2].toInt());
            return QString();
        });
        closeFind();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

QTEST_MAIN(FindAndScrollBarInViewTest)
#include "FindAndScrollBarInViewTest.moc"
