// The keys typed right after the link, annotation and Tags boxes or the save
// panel close (see OpenAndCloseKeys.h).
#include "OpenAndCloseKeys.h"
#include "VirtualDisplay.h"
#include "XTestInput.h"

#include <QTest>

using OpenAndCloseKeys::Road;

namespace {

// Filled in initMain, before a test runs that could report it, and read in initTestCase.
QString displayProblem;

}  // namespace

class BoxCloseKeysTest : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the QApplication, so whatever startDisplay sets
    // up is in place when Qt connects to a display.
    static void initMain() { displayProblem = OpenAndCloseKeys::startDisplay(); }

private slots:
    // Runs once, ahead of the rows; if it fails or skips, Qt Test runs none of them.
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
        QTest::newRow("the link box answered with Return") << Road::linkBoxAnswered;
        QTest::newRow("the link box dismissed with Escape") << Road::linkBoxDismissed;
        QTest::newRow("the annotation box answered with a click on Add") << Road::annotationBoxAnswered;
        QTest::newRow("the Tags editor closed with Escape") << Road::tagEditorClosed;
        QTest::newRow("the save panel answered with Return") << Road::savePanelAnswered;
    }

    void everyKeyLandsAtTheCaretOfTheSheetShown()
    {
        // Looked up by name and type, so both must match the column added in the _data function.
        QFETCH(Road, road);
        OpenAndCloseKeys::typeBehind(road);
    }
};

QTEST_MAIN(BoxCloseKeysTest)
#include "BoxCloseKeysTest.moc"
