// The keys typed right after a card of the board opens: double-clicked, with
// Ctrl+Down or Ctrl+O, or from its menu (see OpenAndCloseKeys.h).
#include "OpenAndCloseKeys.h"
#include "VirtualDisplay.h"
#include "XTestInput.h"

#include <QTest>

using OpenAndCloseKeys::KeysRead;
using OpenAndCloseKeys::Road;

namespace {

// Carries the result of initMain over to initTestCase, the first place where Qt Test can report
// it.
QString displayProblem;

}  // namespace

class CardOpenKeysTest : public QObject {
    Q_OBJECT
public:
    // Static and named as QTEST_MAIN expects, which runs it before the QApplication exists; a
    // display started any later would miss Qt's connection to it.
    static void initMain() { displayProblem = OpenAndCloseKeys::startDisplay(); }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        OpenAndCloseKeys::prepareDefaults();
    }

    void everyKeyLandsAtTheCaretOfTheSheetShown_data()
    {
        // Rows stream their values in the order of these columns, the Road first and then the
        // KeysRead; a value of another type stops the run.
        QTest::addColumn<Road>("road");
        QTest::addColumn<KeysRead>("read");
        // Shared by the first five rows; the sixth alone reads the keys at another moment.
        const KeysRead withTheKey = KeysRead::withTheClosingKey;
        QTest::newRow("a card double-clicked") << Road::cardDoubleClicked << withTheKey;
        QTest::newRow("a card double-clicked, the board shown before any editor")
            << Road::cardDoubleClickedBeforeAnyEditor << withTheKey;
        QTest::newRow("a card opened with Ctrl+Down") << Road::cardOpenedWithCtrlDown << withTheKey;
        QTest::newRow("a card opened with Ctrl+O") << Road::cardOpenedWithCtrlO << withTheKey;
        QTest::newRow("a card opened from its menu with Return") << Road::cardOpenedFromItsMenuWithReturn << withTheKey;
        // Takes the same road as the row above, so a failure in just one of the two points to when
        // the keys are read.
        QTest::newRow("a card opened from its menu with Return, the keys read once the menu has gone")
            << Road::cardOpenedFromItsMenuWithReturn << KeysRead::afterTheMenuHasGone;
    }

    void everyKeyLandsAtTheCaretOfTheSheetShown()
    {
        QFETCH(Road, road);
        QFETCH(KeysRead, read);
        OpenAndCloseKeys::typeBehind(road, read);
    }
};

QTEST_MAIN(CardOpenKeysTest)
#include "CardOpenKeysTest.moc"
