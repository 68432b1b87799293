// A jump from a row of the inspector (a heading of the outline, an
// annotation), the typewriter's line, a resize of the window and a change of
// the text's size leave their target in view once the page has settled, and
// there it stays: the caret at the same text, low in the view or at the end
// of the sheet. Each on a 200,000-word sheet just opened, with real clicks and
// keys from the X server, in the real window. Find and the scroll bar have
// their own program beside this one.
#include "TallSheetWalk.h"

using namespace TallSheets;

class JumpsInViewTest : public QObject, private TallSheetWalk {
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

    void eachJumpShowsItsTarget_data()
    {
        QTest::addColumn<QString>("jump");
        for (const char* jump : {"outline", "annotations", "typewriter", "resize"})
            QTest::newRow(jump) << QString::fromLatin1(jump);
        // The lines laid out anew under a caret the writer left low in the
        // view, or at the very end of the sheet.
        for (const char* change : {"text bigger", "text smaller", "window shorter", "window narrower",
                                   "window shorter and narrower"}) {
            for (const char* caret : {"the caret low in the view", "the caret at the end"}) {
                const QByteArray row = QByteArray(change) + ", " + caret;
                QTest::newRow(row.constData()) << QString::fromLatin1(row);
            }
        }
    }

    void eachJumpShowsItsTarget()
    {
        QFETCH(QString, jump);
        QVERIFY(open(u"Long"_s, u"The long sheet ends here"_s, true));
        QElapsedTimer since;
        QStringList problems;
        if (jump == u"outline"_s) {
            showInspectorTab(InspectorTab::outline);
            for (const int chapter : {8, 2, 5}) {
                clickInspectorRow(chapterName(chapter));
                since.start();
                watch(problems, chapterName(chapter), since, [&] {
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
                watch(problems, passageName(chapter), since, [&] {
                    const QString wrong = selectionOutOfView();
                    if (!wrong.isEmpty())
                        return wrong;
                    const QString selected = run(u"const { from, to } = ed.state.selection;"
                                                 " return ed.state.doc.textBetween(from, to);"_s)
                                                 .toString();
                    return selected == passageName(chapter) ? QString() : u"the selection holds “%1”"_s.arg(selected.left(40));
                });
            }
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
                const QString word = freshWord(u"line"_s);
                XTestInput::type(u" "_s + word);
                // From the moment the page holds the word, not when it was sent.
                QVERIFY(EventLoopWait::until([&] {
                    return run(u"return ed.state.doc.textContent.endsWith('%1');"_s.arg(word)).toBool();
                }, 10000));
                since.start();
            };
            typeAfter(Qt::Key_End);
            watch(problems, u"the last line"_s, since, centred);
            // A letter in the middle of the sheet, reached from a heading.
            showInspectorTab(InspectorTab::outline);
            clickInspectorRow(chapterName(6));
            XTestInput::type(u"x"_s);
            // The line is centred at the frame after the page has moved the
            // caret, so the clock starts once the page has taken the second ↓
            // and moved its caret: a busy machine may be slow to deliver it.
            run(u"window.downsSeen = 0;"
                " if (!window.downsCounted) {"
                "   window.downsCounted = true;"
                "   document.addEventListener('keydown', (event) => {"
                "     if (event.key !== 'ArrowDown') return;"
                "     window.downsSeen += 1;"
                "     window.headAtDown = ed.state.selection.head;"
                "   }, true);"
                " }"
                " return true;"_s);
            XTestInput::press(Qt::Key_Down);
            XTestInput::press(Qt::Key_Down);
            QVERIFY(EventLoopWait::until([&] {
                return run(u"return window.downsSeen >= 2 && ed.state.selection.head !== window.headAtDown;"_s).toBool();
            }, 10000));
            since.start();
            watch(problems, u"a line below a heading"_s, since, centred);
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
                watch(problems, u"%1×%2"_s.arg(size.width()).arg(size.height()), since,
                      [&] { return selectionOutOfView(); });
            }
        } else {
            // The caret where the writer left it, then the lines laid out anew.
            const bool atTheEnd = jump.endsWith(u"at the end"_s);
            if (atTheEnd) {
                XTestInput::press(Qt::Key_End, Qt::ControlModifier);
                QVERIFY(EventLoopWait::until(
                    [&] {
                        const SelectionOnScreen shown = selection();
                        return shown.from == shown.size - 1 && shown.inView();
                    },
                    10000));
            } else {
                // On a line near the bottom of the view, in the middle of the sheet.
                run(u"window.scrollTo(0, document.documentElement.scrollHeight / 2);"
                    " const box = ed.view.dom.getBoundingClientRect();"
                    " const at = ed.view.posAtCoords({ left: box.left + 4, top: window.innerHeight - 40 });"
                    " ed.commands.setTextSelection(at.pos); return 0;"_s);
                QVERIFY(EventLoopWait::until([&] { return selection().inView(); }, 5000));
            }
            const int caret = selection().from;
            const double caretTop = selection().top;
            const auto sameTextInView = [&] {
                const SelectionOnScreen shown = selection();
                if (shown.from != caret)
                    return u"the caret moved from %1 to %2"_s.arg(caret).arg(shown.from);
                return selectionOutOfView();
            };
            QWidget& window = m_walk->window();
            const auto fontSize = [&] {
                return run(u"return getComputedStyle(ed.view.dom).fontSize;"_s).toString();
            };
            const QString sizeBefore = fontSize();
            if (jump.startsWith(u"text"_s)) {
                XTestInput::press(jump.startsWith(u"text bigger"_s) ? Qt::Key_Equal : Qt::Key_Minus,
                                  Qt::ControlModifier);
                QVERIFY2(EventLoopWait::until([&] { return fontSize() != sizeBefore; }, 10000),
                         "the text kept its size");
                since.start();
                watch(problems, jump, since, sameTextInView);
                XTestInput::press(Qt::Key_0, Qt::ControlModifier);
                QVERIFY(EventLoopWait::until([&] { return fontSize() == sizeBefore; }, 10000));
            } else {
                const QSize before = window.size();
                const QString change = jump.section(u", "_s, 0, 0);
                window.resize(change.contains(u"narrower"_s) ? 900 : before.width(),
                              change.contains(u"shorter"_s) ? 650 : before.height());
                since.start();
                watch(problems, u"%1 (the caret at %2 px)"_s.arg(jump).arg(qRound(caretTop)), since, sameTextInView);
                window.resize(before);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }
};

QTEST_MAIN(JumpsInViewTest)
#include "JumpsInViewTest.moc"
