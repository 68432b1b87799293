// The keys typed right after a row's or a card's menu is dismissed with
// Escape: words go back to the page, an arrow to the list or the board it
// was typed in (see OpenAndCloseKeys.h).
#include "OpenAndCloseKeys.h"
#include "VirtualDisplay.h"
#include "XTestInput.h"

#include <QTest>

using OpenAndCloseKeys::KeysRead;
using OpenAndCloseKeys::Road;

namespace {

// Filled in initMain(), before the test object exists and a check could report it; initTestCase()
// hands it on.
QString displayProblem;

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds; the
// walks themselves are in OpenAndCloseKeys.
class MenuDismissKeysTest : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it makes the QApplication, so the display is started before Qt
    // connects to one.
    static void initMain() { displayProblem = OpenAndCloseKeys::startDisplay(); }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        // Done once, before either walk makes a window, so that each finds these defaults stored.
        OpenAndCloseKeys::prepareDefaults();
    }

    void everyKeyLandsAtTheCaretOfTheSheetShown_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<KeysRead>("read");
        // Both rows take the same road and expect the same text; only the moment the words are
        // read differs.
        QTest::newRow("another row's menu dismissed with Escape") << Road::rowMenuDismissed << KeysRead::withTheClosingKey;
        QTest::newRow("another row's menu dismissed with Escape, the keys read once it has gone")
            << Road::rowMenuDismissed << KeysRead::afterTheMenuHasGone;
    }

    void everyKeyLandsAtTheCaretOfTheSheetShown()
    {
        QFETCH(Road, road);
        QFETCH(KeysRead, read);
        OpenAndCloseKeys::typeBehind(road, read);
    }

    void anArrowTypedBehindTheEscapeOfAMenuMovesOn_data()
    {
        QTest::addColumn<bool>("onTheBoard");
        QTest::addColumn<KeysRead>("read");
        // True presses Right on the board, false Down in the list; from Alpha both must reach
        // Beta.
        QTest::newRow("a card's menu") << true << KeysRead::withTheClosingKey;
        QTest::newRow("a row's menu") << false << KeysRead::withTheClosingKey;
        QTest::newRow("a card's menu, the arrow read once it has gone") << true << KeysRead::afterTheMenuHasGone;
        QTest::newRow("a row's menu, the arrow read once it has gone") << false << KeysRead::afterTheMenuHasGone;
    }

    void anArrowTypedBehindTheEscapeOfAMenuMovesOn()
    {
        QFETCH(bool, onTheBoard);
        QFETCH(KeysRead, read);
        OpenAndCloseKeys::arrowBehindEscape(onTheBoard, read);
    }
};

QTEST_MAIN(MenuDismissKeysTest)
#include "MenuDismissKeysTest.moc"
