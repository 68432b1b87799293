// The keys typed right after a row's or a card's menu is dismissed with
// Escape: words go back to the page, an arrow to the list or the board it
// was typed in (see OpenAndCloseKeys.h).
#include "OpenAndCloseKeys.h"
#include "VirtualDisplay.h"
#include "XTestInput.h"

#include <QTest>

using OpenAndCloseKeys::Road;

namespace {

QString displayProblem;

}  // namespace

class MenuDismissKeysTest : public QObject {
    Q_OBJECT
public:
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
        QTest::addColumn<Road>("road");
        QTest::newRow("another row's menu dismissed with Escape") << Road::rowMenuDismissed;
    }

    void everyKeyLandsAtTheCaretOfTheSheetShown()
    {
        QFETCH(Road, road);
        OpenAndCloseKeys::typeBehind(road);
    }

    void anArrowTypedBehindTheEscapeOfAMenuMovesOn_data()
    {
        QTest::addColumn<bool>("onTheBoard");
        QTest::newRow("a card's menu") << true;
        QTest::newRow("a row's menu") << false;
    }

    void anArrowTypedBehindTheEscapeOfAMenuMovesOn()
    {
        QFETCH(bool, onTheBoard);
        OpenAndCloseKeys::arrowBehindEscape(onTheBoard);
    }
};

QTEST_MAIN(MenuDismissKeysTest)
#include "MenuDismissKeysTest.moc"
