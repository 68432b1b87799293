// Where the keys go that the writer types right after Find opens or closes,
// and right after a formula's source or the page's corner menu closes, with
// no pause and with the page kept busy: after Ctrl+F, typed in the text or
// elsewhere in the window, or Find chosen from the menu, into the Find field;
// after Escape in the Find or the Replace field, Return on the bar's Close
// button, Return or Escape in a formula's source, or the corner menu's
// switch, to the sheet's caret. Each once and in order, on a sheet of some
// 1,800 words and on one of 200,000; in the end every word typed is in its
// sheet's file once. Real keys and clicks from the X server, in the real
// window.
#include "QuickSteps.h"
#include "TallSheetWalk.h"
#include "TypedMarkers.h"

#include <QMap>

using namespace TallSheets;

namespace {

enum class Road {
    findKeyThenQuery,
    findKeyFromElsewhere,
    findFromTheMenu,
    findKeyAsTheSheetOpens,
    escapeInFind,
    escapeInReplace,
    returnOnClose,
    wholeRoadWithoutPause,
    returnInFormula,
    escapeInFormula,
    cornerMenuSwitch,
};

// The caret's text block, where in it the caret stands and what it reads.
struct Place {
    int block = -1;
    int offset = -1;
    QString text;

    QString with(const QString& typed) const { return QString(text).insert(offset, typed); }
};

// Found several times in every paragraph of both sheets: many matches to
// mark and count.
const QString query = u"boats"_s;
const QString formula = u"e=mc2"_s;

}  // namespace

Q_DECLARE_METATYPE(Road)

class FindAndFormulaKeysTest : public QObject, private TallSheetWalk {
    Q_OBJECT
public:
    static void initMain() { prepareDisplay(); }

private:
    // The words each sheet was given, in the order they were typed.
    QMap<QString, QStringList> m_typed;
    int m_round = 0;

    // A word of its own that the files' reader finds (see TypedMarkers).
    QString marker(const QString& sheet)
    {
        const QString word = u"fk%1q"_s.arg(++m_round);
        m_typed[sheet].append(word);
        return word;
    }

    Place caret() const
    {
        const QVariantList place = run(u"const { $from, empty } = ed.state.selection;"
                                       " if (!empty || !$from.parent.isTextblock) return [];"
                                       " return [$from.index(0), $from.parentOffset, $from.parent.textContent];"_s)
                                       .toList();
        if (place.size() != 3)
            return {};
        return {place[0].toInt(), place[1].toInt(), place[2].toString()};
    }

    QString blockText(int block) const
    {
        return run(u"return ed.state.doc.child(%1).textContent;"_s.arg(block)).toString();
    }

    bool sheetHolds(const QString& word) const
    {
        return run(u"return ed.state.doc.textContent.includes('%1');"_s.arg(word)).toBool();
    }

    // What holds the page's keyboard and what the bar's fields read, for a
    // failure's message.
    QString whereTheKeysAre() const
    {
        return run(u"const active = document.activeElement;"
                   " return `the page's keyboard is with ${active?.className || active?.tagName},"
                   " the Find field reads \"${document.querySelector('.find-query').value}\","
                   " the Replace field \"${document.querySelector('.find-replacement').value}\","
                   " the bar is ${document.querySelector('.find-bar').hidden ? 'hidden' : 'shown'}`;"_s)
            .toString();
    }

    QString activeClass() const { return run(u"return document.activeElement?.className ?? '';"_s).toString(); }
    QString field(const char* name) const
    {
        return run(u"return document.querySelector('.%1').value;"_s.arg(QLatin1String(name))).toString();
    }
    bool barShown() const { return run(u"return document.querySelector('.find-bar')?.hidden === false;"_s).toBool(); }

    // The renderer's main thread kept at work for `ms`, in tasks of `taskMs`
    // with the page's own work (keys, frames, scripts) between them, as a
    // page at work on a long sheet is.
    void keepPageBusy(int ms, int taskMs = 40) const
    {
        run(u"window.busyUntil = performance.now() + %1;"
            " const spin = () => { const end = performance.now() + %2; while (performance.now() < end) {}"
            "   if (performance.now() < window.busyUntil) setTimeout(spin, 0); };"
            " setTimeout(spin, 0); return 0;"_s.arg(ms).arg(taskMs));
    }
    void stopKeepingBusy() const { run(u"window.busyUntil = 0; return 0;"_s); }

    // The centre of the page's element matched by `selector`, in the view.
    QPoint centreOf(const QString& selector) const
    {
        const QVariantList box = run(u"const box = document.querySelector('%1').getBoundingClientRect();"
                                     " return [box.left + box.width / 2, box.top + box.height / 2];"_s.arg(selector))
                                     .toList();
        return box.size() == 2 ? QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())) : QPoint();
    }

    // Find opened with its key on the query, once it has answered.
    bool openFindOn(const QString& text)
    {
        XTestInput::press(Qt::Key_F, Qt::ControlModifier);
        if (!EventLoopWait::until([&] { return activeClass().contains(u"find-query"_s); }, 20000)) {
            qWarning("Find did not take the keyboard: %s", qPrintable(whereTheKeysAre()));
            return false;
        }
        XTestInput::type(text);
        const auto answered = [&] {
            return run(u"return document.querySelector('.find-query').value === '%1'"
                       " && /^[0-9]+\\/[0-9]+$/.test(document.querySelector('.find-count').textContent);"_s.arg(text))
                .toBool();
        };
        if (!EventLoopWait::until(answered, 60000)) {
            qWarning("Find did not count \"%s\": %s", qPrintable(text), qPrintable(whereTheKeysAre()));
            return false;
        }
        return true;
    }

    // The bar closed and the sheet holding the keyboard, for the next road.
    void closeFind()
    {
        if (barShown())
            XTestInput::press(Qt::Key_Escape);
        QVERIFY2(EventLoopWait::until([&] { return !barShown() && run(u"return ed.view.hasFocus();"_s).toBool(); },
                                      30000),
                 qPrintable(u"the bar did not close: "_s + whereTheKeysAre()));
    }

    // Waits until `word` is in the sheet; says where the keys went if not.
    void waitForWord(const QString& word)
    {
        QVERIFY2(EventLoopWait::until([&] { return sheetHolds(word); }, 20000),
                 qPrintable(u"\"%1\" never reached the sheet: %2"_s.arg(word, whereTheKeysAre())));
    }

private slots:
    void initTestCase()
    {
        const QString problem = startProblem();
        TW_REQUIRE_VIRTUAL_DISPLAY(problem);
        start();
    }

    void cleanupTestCase() { stop(); }

    // Each road starts with the bar closed, also after one that failed.
    void init()
    {
        if (!page())
            return;
        stopKeepingBusy();
        run(u"if (document.querySelector('.find-bar')?.hidden === false)"
            "   document.querySelector('.find-bar [data-action=\"Close\"]').click();"
            " return 0;"_s);
        QVERIFY2(EventLoopWait::until([&] { return !barShown(); }, 30000), "the Find bar stays open");
    }

    void keysGoWhereTheyWereTyped_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<Road>("road");
        for (const QString& sheet : {u"Roads"_s, u"Long"_s}) {
            const QByteArray on = ": " + sheet.toUtf8();
            QTest::newRow("a word, Ctrl+F and a query" + on) << sheet << Road::findKeyThenQuery;
            QTest::newRow("Ctrl+F and a query, the keyboard out of the text" + on) << sheet << Road::findKeyFromElsewhere;
            QTest::newRow("Find chosen from the Edit menu, a query" + on) << sheet << Road::findFromTheMenu;
            QTest::newRow("Find open, the sheet's row clicked, Ctrl+F and a query" + on) << sheet << Road::findKeyAsTheSheetOpens;
            QTest::newRow("Escape in the Find field, a word" + on) << sheet << Road::escapeInFind;
            QTest::newRow("Escape in the Replace field, a word" + on) << sheet << Road::escapeInReplace;
            QTest::newRow("Tab to Close, Return, a word" + on) << sheet << Road::returnOnClose;
            QTest::newRow("a word, Ctrl+F, a query, Escape, a word" + on) << sheet << Road::wholeRoadWithoutPause;
        }
        QTest::newRow("Return in a formula's source, a word") << u"Roads"_s << Road::returnInFormula;
        QTest::newRow("Escape in a formula's source, a word") << u"Roads"_s << Road::escapeInFormula;
        QTest::newRow("spell check switched in the corner menu, a word") << u"Roads"_s << Road::cornerMenuSwitch;
    }

    void keysGoWhereTheyWereTyped()
    {
        QFETCH(QString, sheet);
        QFETCH(Road, road);
        QVERIFY(open(sheet, sheet == u"Roads"_s ? u"The roads end here"_s : u"The long sheet ends here"_s));
        // At the end, after the words of the roads before; a formula's
        // Escape at the end of the first line instead, clear of what the
        // Return before it left at the end.
        if (road == Road::escapeInFormula) {
            XTestInput::press(Qt::Key_Home, Qt::ControlModifier);
            XTestInput::press(Qt::Key_End);
        } else {
            XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        }
        const QString atTheEnd = road == Road::escapeInFormula
                                     ? u"const { $from } = ed.state.selection; return $from.index(0) === 0"
                                       " && $from.parentOffset === $from.parent.content.size;"_s
                                     : u"return ed.state.selection.from === ed.state.doc.content.size - 1;"_s;
        QVERIFY2(EventLoopWait::until([&] { return run(atTheEnd).toBool(); }, 20000),
                 "the caret did not reach the end it was sent to");
        const Place before = caret();
        QVERIFY2(before.block >= 0, "no caret in the text");
        const auto busy = qScopeGuard([this] { stopKeepingBusy(); });

        switch (road) {
        case Road::findKeyThenQuery: {
            const QString word = marker(sheet);
            keepPageBusy(3000);
            XTestInput::type(u" "_s + word);
            XTestInput::press(Qt::Key_F, Qt::ControlModifier);
            XTestInput::type(query);
            waitForWord(word);
            QVERIFY2(EventLoopWait::until([&] { return field("find-query") == query; }, 20000),
                     qPrintable(u"the query went elsewhere: "_s + whereTheKeysAre()));
            QCOMPARE(blockText(before.block), before.with(u" "_s + word));
            QVERIFY2(activeClass().contains(u"find-query"_s), qPrintable(whereTheKeysAre()));
            closeFind();
            break;
        }
        case Road::findKeyFromElsewhere:
        case Road::findFromTheMenu: {
            if (road == Road::findKeyFromElsewhere) {
                XTestInput::press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
                QVERIFY2(EventLoopWait::until([&] { return QApplication::focusWidget() != pageWidget()->focusProxy(); },
                                              10000),
                         "Ctrl+Shift+Tab left the keyboard in the text");
            }
            // In long tasks: the menu's command comes as a script, which
            // waits behind the task under way with the keys typed after it.
            keepPageBusy(3000, 300);
            if (road == Road::findKeyFromElsewhere)
                XTestInput::press(Qt::Key_F, Qt::ControlModifier);
            else
                m_walk->chooseMenuItem(u"Edit"_s, u"Find\u2026"_s);
            XTestInput::type(query);
            QVERIFY2(EventLoopWait::until([&] { return field("find-query") == query; }, 20000),
                     qPrintable(u"the query went elsewhere: "_s + whereTheKeysAre() + u"; the window's keyboard is with "_s
                                + QString::fromLatin1(QApplication::focusWidget()
                                                          ? QApplication::focusWidget()->metaObject()->className()
                                                          : "nothing")));
            QCOMPARE(blockText(before.block), before.text);
            QCOMPARE(QuickSteps::shownTitle(*m_walk), sheet);
            QVERIFY2(activeClass().contains(u"find-query"_s), qPrintable(whereTheKeysAre()));
            break;
        }
        case Road::findKeyAsTheSheetOpens: {
            // Another sheet first, with the keyboard in its Find field; then
            // this one's row, and Find again at once, while its page takes
            // the keyboard.
            const bool fromRoads = sheet != u"Roads"_s;
            QVERIFY(open(fromRoads ? u"Roads"_s : u"Table"_s,
                         fromRoads ? u"The roads end here"_s : u"The table ends here"_s));
            XTestInput::press(Qt::Key_F, Qt::ControlModifier);
            QVERIFY2(EventLoopWait::until([&] { return activeClass().contains(u"find-query"_s); }, 20000),
                     qPrintable(whereTheKeysAre()));
            // In long tasks, as a page at work on a sheet just loaded draws
            // its first frame late.
            keepPageBusy(3000, 300);
            m_walk->clickListRow(sheet);
            XTestInput::press(Qt::Key_F, Qt::ControlModifier);
            XTestInput::type(query);
            m_openSheet = sheet;
            QVERIFY2(EventLoopWait::until([&] { return field("find-query") == query; }, 30000),
                     qPrintable(u"the query went elsewhere: "_s + whereTheKeysAre()));
            // The page's own late focus does not take the keyboard back.
            QElapsedTimer since;
            since.start();
            const QString problems = problemsOverTime(since, [&] {
                return activeClass().contains(u"find-query"_s) ? QString() : u"the Find field lost the keyboard: "_s + whereTheKeysAre();
            });
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            XTestInput::type(u"x"_s);
            QVERIFY2(EventLoopWait::until([&] { return field("find-query") == query + u"x"_s; }, 10000),
                     qPrintable(whereTheKeysAre()));
            QCOMPARE(blockText(before.block), before.text);
            QCOMPARE(QuickSteps::shownTitle(*m_walk), sheet);
            break;
        }
        case Road::escapeInFind:
        case Road::escapeInReplace:
        case Road::returnOnClose: {
            QVERIFY(openFindOn(query));
            if (road != Road::escapeInFind) {
                XTestInput::click(pageWidget(), centreOf(u".find-replacement"_s));
                QVERIFY2(EventLoopWait::until([&] { return activeClass().contains(u"find-replacement"_s); }, 10000),
                         qPrintable(whereTheKeysAre()));
            }
            const QString word = marker(sheet);
            keepPageBusy(3000);
            if (road == Road::returnOnClose) {
                // Replace, Replace All, Close.
                for (int i = 0; i < 3; ++i)
                    XTestInput::press(Qt::Key_Tab);
                XTestInput::press(Qt::Key_Return);
            } else {
                XTestInput::press(Qt::Key_Escape);
            }
            XTestInput::type(u" "_s + word);
            waitForWord(word);
            QCOMPARE(blockText(before.block), before.with(u" "_s + word));
            QVERIFY2(!barShown(), qPrintable(whereTheKeysAre()));
            QCOMPARE(field("find-query"), query);
            QCOMPARE(field("find-replacement"), QString());
            break;
        }
        case Road::wholeRoadWithoutPause: {
            const QString first = marker(sheet);
            const QString second = marker(sheet);
            keepPageBusy(3000);
            XTestInput::type(u" "_s + first);
            XTestInput::press(Qt::Key_F, Qt::ControlModifier);
            XTestInput::type(query);
            XTestInput::press(Qt::Key_Escape);
            XTestInput::type(u" "_s + second);
            waitForWord(second);
            QCOMPARE(blockText(before.block), before.with(u" "_s + first + u" "_s + second));
            QVERIFY2(EventLoopWait::until([&] { return !barShown(); }, 20000), qPrintable(whereTheKeysAre()));
            QCOMPARE(field("find-query"), query);
            break;
        }
        case Road::cornerMenuSwitch: {
            XTestInput::click(pageWidget(), centreOf(u".more-button"_s));
            QVERIFY2(EventLoopWait::until(
                         [&] { return run(u"return !document.querySelector('.more-list').hidden;"_s).toBool(); }, 10000),
                     "the corner menu did not open");
            const bool spelling = run(u"return document.querySelector('.spell-check-switch').checked;"_s).toBool();
            const QString word = marker(sheet);
            keepPageBusy(3000);
            XTestInput::click(pageWidget(), centreOf(u".spell-check-switch"_s));
            XTestInput::type(u" "_s + word);
            waitForWord(word);
            QCOMPARE(blockText(before.block), before.with(u" "_s + word));
            QVERIFY(run(u"return document.querySelector('.more-list').hidden;"_s).toBool());
            QCOMPARE(run(u"return document.querySelector('.spell-check-switch').checked;"_s).toBool(), !spelling);
            break;
        }
        case Road::returnInFormula:
        case Road::escapeInFormula: {
            const int formulas = run(u"return ed.view.dom.querySelectorAll('.equation').length;"_s).toInt();
            m_walk->chooseMenuItem(u"Insert"_s, u"Equation"_s);
            QVERIFY2(EventLoopWait::until([&] { return activeClass().contains(u"equation-source"_s); }, 20000),
                     qPrintable(u"the formula's source did not open: "_s + whereTheKeysAre()));
            XTestInput::type(formula);
            QVERIFY(EventLoopWait::until(
                [&] { return run(u"return document.activeElement.value;"_s).toString() == formula; }, 20000));
            const QString word = marker(sheet);
            keepPageBusy(3000);
            XTestInput::press(road == Road::returnInFormula ? Qt::Key_Return : Qt::Key_Escape);
            XTestInput::type(word + u" "_s);
            waitForWord(word);
            // The formula holds what Return kept (or nothing, as it was
            // inserted, after Escape); the text before it is as it was, and
            // the word begins the text after it.
            const QVariantList shown = run(u"const found = [];"
                                           " ed.state.doc.forEach((node, offset, index) => {"
                                           "   if (node.type.name === 'equation') found.push(index); });"
                                           " const at = found.find((index) => index > %1) ?? -1;"
                                           " const text = (index) => index < 0 || index >= ed.state.doc.childCount ? ''"
                                           "   : ed.state.doc.child(index).textContent;"
                                           " return [found.length, at < 0 ? '' : ed.state.doc.child(at).attrs.latex,"
                                           "   text(at - 1), text(at + 1)];"_s
                                               .arg(before.block))
                                           .toList();
            QCOMPARE(shown.size(), 4);
            QCOMPARE(shown[0].toInt(), formulas + 1);
            QCOMPARE(shown[1].toString(), road == Road::returnInFormula ? formula : QString());
            QCOMPARE(shown[2].toString(), before.text);
            QVERIFY2(shown[3].toString().startsWith(word + u" "_s),
                     qPrintable(u"the text after the formula reads \"%1\""_s.arg(shown[3].toString().left(80))));
            break;
        }
        }
    }

    // Every word typed in the roads is in its sheet's file, once.
    void everyWordIsInItsFileOnce()
    {
        QVERIFY(!m_typed.isEmpty());
        QVERIFY2(m_walk->flushEditor(), "the editor's last words were not saved");
        const ProjectPtr novel = QuickSteps::projectIn(*m_walk, u"Novel"_s);
        QVERIFY(novel);
        const TypedMarkers::FilesByTitle files = TypedMarkers::filesByTitleOf(*novel);
        for (auto typed = m_typed.cbegin(); typed != m_typed.cend(); ++typed) {
            QStringList inFile = files.tree.value(typed.key());
            QStringList wanted = typed.value();
            inFile.sort();
            wanted.sort();
            QVERIFY2(inFile == wanted, qPrintable(u"%1 holds [%2], typed were [%3]"_s.arg(
                                           typed.key(), inFile.join(u' '), wanted.join(u' '))));
        }
    }
};

QTEST_MAIN(FindAndFormulaKeysTest)
#include "FindAndFormulaKeysTest.moc"
