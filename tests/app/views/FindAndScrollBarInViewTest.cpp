// Find (the first match while the query is typed, the next on Return and
// by its button) leaves the match in view once the page has settled, and
// there it stays; the scroll bar's thumb dragged to the bottom and held
// shows the last line and stays where it was let go. Each on a
// 200,000-word sheet just opened, with real clicks and keys from the X
// server, in the real window. The other jumps have their own program beside
// this one.
#include "TallSheetWalk.h"

using namespace TallSheets;

class FindAndScrollBarInViewTest : public QObject, private TallSheetWalk {
    Q_OBJECT
public:
    static void initMain() { prepareDisplay(); }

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
};

QTEST_MAIN(FindAndScrollBarInViewTest)
#include "FindAndScrollBarInViewTest.moc"
