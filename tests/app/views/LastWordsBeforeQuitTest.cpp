// Words typed a moment before a quit are in the sheet's file and in the
// backup made on the way out, by every road that ends the program: the
// real page, many rounds, the words typed as keys too. A quit asks the page
// for its held-back report and waits for it, so only that flush sees the
// last words; each case runs many times, as it is a race.
#include "LastWordsRunning.h"

#include "BackupsFolder.h"
#include "EditorPageProbe.h"
#include "QuitCoordinator.h"
#include "SheetCreation.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace LastWords;

class LastWordsBeforeQuitTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { LastWords::prepareProcess(); }

private slots:
    void initTestCase() { LastWords::setDefaults(); }

    // Each quit is a program of its own; the backup on quit is on, and its
    // archive holds the last word too. Words typed in the page try each
    // road in turn; keys try every road as often. Each road is a function
    // of its own, as the test library bounds a function's time as a whole.
    void theLastWordTypedInThePageBeforeEachQuit() { quitRounds(-1, Typing::script); }
    void theLastKeysBeforeCtrlQ() { quitRounds(0, Typing::keys); }
    void theLastKeysBeforeClosingTheWindow() { quitRounds(1, Typing::keys); }
    void theLastKeysBeforeSIGTERM() { quitRounds(2, Typing::keys); }
    void theLastKeysBeforeSIGINT() { quitRounds(3, Typing::keys); }

    // A long sheet copied whole and pasted at its end, then Ctrl+Q at once,
    // all as keys: the page is still taking in the paste when the quit asks
    // for its last words, and may take longer than the quit's cut-off on a
    // busy machine. The quit waits for a page at work; the paste is in the
    // sheet's file and in the archive made on the way out.
    void aLongPasteRightBeforeCtrlQIsKept()
    {
        QDir(Backups::defaultBackupsFolder()).removeRecursively();
        auto running = startApp();
        QVERIFY(running->project);
        const QString marker = u"Opening marker."_s;
        QString html = u"<p>%1</p>"_s.arg(marker);
        const QString paragraph = u"<p>"_s + u"word "_s.repeated(100) + u"</p>"_s;
        for (int count = 0; count < 4000; ++count)
            html += paragraph;  // 400,000 words
        const SheetPtr sheet = newSheet(running->project, nullptr, u"Long"_s, html).made;
        QVERIFY(sheet);
        running->content().setSelectedSheetIDs({sheet->id()});
        QVERIFY(EventLoopWait::until([&] { return running->editor() && running->editor()->pane().sheet() == sheet; },
                                     readyTimeoutMs));
        QVERIFY(readyForTyping(*running, Typing::keys));
        QWebEnginePage* page = running->editor()->webView()->page();
        QVERIFY(EventLoopWait::until(
            [&] { return evaluate(page, u"document.querySelector('.ProseMirror').childElementCount"_s).toInt() > 4000; },
            readyTimeoutMs));

        QWidget* keys = running->editor()->webView()->focusProxy();
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        press(*running, QKeySequence(u"Ctrl+Q"_s));
        QVERIFY(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 150000));
        QCOMPARE(*running->exitCode, 0);
        const QString body = bodyOf(*sheet, *running->project);
        QCOMPARE(body.count(marker), 2);
        QCOMPARE(archivedBody(*running->project, *sheet).count(marker), 2);
    }

private:
    // Rounds of typing and quitting by the road of that index in
    // quitRoads(), or by every road in turn when none.
    void quitRounds(int road, Typing typing)
    {
        for (int round = 1; round <= rounds; ++round) {
            const auto& [name, quit] = quitRoads()[road < 0 ? round % std::size(quitRoads()) : std::size_t(road)];
            QDir(Backups::defaultBackupsFolder()).removeRecursively();
            auto running = startApp();
            QVERIFY(running->project);
            running->app->quitCoordinator().installSignalHandlers();
            QVERIFY(readyForTyping(*running, typing));
            const SheetPtr sheet = running->shownSheet();
            const QString word = u"quitword%1"_s.arg(round);

            type(*running, typing, word);
            quit(*running);
            QVERIFY2(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 20000), name);
            QCOMPARE(*running->exitCode, 0);
            const QString where = u"round %1, %2: "_s.arg(round).arg(QLatin1String(name));
            QVERIFY2(bodyOf(*sheet, *running->project).contains(word),
                     qPrintable(where + bodyOf(*sheet, *running->project)));
            const QString archived = archivedBody(*running->project, *sheet);
            QVERIFY2(archived.contains(word), qPrintable(where + archived));
        }
    }
};

QTEST_MAIN(LastWordsBeforeQuitTest)
#include "LastWordsBeforeQuitTest.moc"
