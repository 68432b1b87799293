// Every jump (a row of the outline or of the annotations, Find while typing,
// on Return and by its button, the typewriter's line, a resize of the
// window) leaves its target in view once the page has settled, and there it
// stays; the scroll bar's thumb dragged to the bottom and held shows the last
// line and stays where it was let go. Each on a 200,000-word sheet just
// opened, with real clicks and keys from the X server, in the real window.
#include "TallSheetWalk.h"

using namespace TallSheets;

class JumpsInViewTest : public QObject, private TallSheetWalk {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem() = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private:
    static QString& displayProblem()
    {
        static QString problem;
        return problem;
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem());
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        start();
    }

    void cleanupTestCase() { stop(); }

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
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s, true));
        QElapsedTimer since;
        QStringList problems;
        const auto watch = [&](const QString& what, const std::function<QString()>& problem) {
            const QString found = problemsOverTime(since, problem);
            if (!found.isEmpty())
                problems.append(what + u": "_s + found);
        };
        if (jump == u"outline"_s) {
            showInspectorTab(InspectorTab::outline);
            for (const int chapter : {8, 2, 5}) {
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
            for (const int chapter : {7, 1, 4}) {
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
            for (const QSize size : {QSize(900, 900), QSize(1300, 700), QSize(1300, 900)}) {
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
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s, true));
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

QTEST_MAIN(JumpsInViewTest)
#include "JumpsInViewTest.moc"
