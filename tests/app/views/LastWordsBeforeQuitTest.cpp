// Words typed a moment before a quit are in the sheet's file and in the
// backup made on the way out, by every road that ends the program (the
// signals have a program of their own): the real page, many rounds, the
// words typed as keys too. A quit asks the page
// for its held-back report and waits for it, so only that flush sees the
// last words; each case runs many times, as it is a race.
#include "LastWordsRunning.h"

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
};

QTEST_MAIN(LastWordsBeforeQuitTest)
#include "LastWordsBeforeQuitTest.moc"
