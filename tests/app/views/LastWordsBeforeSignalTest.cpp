// Words typed a moment before the program is ended by a signal, or pasted
// at length right before Ctrl+Q, are in the sheet's file and in the backup
// made on the way out: the real page, many rounds, the words typed as keys.
#include "LastWordsRunning.h"

#include "BackupsFolder.h"
#include "EditorPageProbe.h"
#include "SheetCreation.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace LastWords;

class LastWordsBeforeSignalTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { LastWords::prepareProcess(); }

private slots:
    void initTestCase() { LastWords::setDefaults(); }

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
};

QTEST_MAIN(LastWordsBeforeSignalTest)
#include "LastWordsBeforeSignalTest.moc"
