// Rows of the binder list clicked faster than the editor's page answers,
// with words typed between the clicks, as the X server delivers a writer's
// hands (XTest on a private display): left clicks 0.1 and 0.3 s apart, the
// same around a sheet of 400,000 words, and a right-click on another row
// while a switch waits. Every word typed lands once, in order, in the file of the sheet the
// writer was in; nothing goes into a sheet in the Trash; the row the list
// highlights is the sheet the editor and its path bar show.
#include "AutoNaming.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorPathBar.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "StrictUtf8.h"
#include "TarnwicketApp.h"
#include "QuickSteps.h"
#include "TypedMarkers.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "Workspace.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

enum class Scenario { rowClicks, rowClicksAroundALongSheet, rightClickWhileASwitchWaits };

using QuickSteps::highlightedTitles;
using QuickSteps::pause;
using QuickSteps::shownTitle;
using QuickSteps::withoutAutomaticNaming;
using TypedMarkers::words;
using Files = TypedMarkers::FilesByTitle;

Files filesOf(const ProjectDoc& project)
{
    return TypedMarkers::filesByTitleOf(project);
}

QStringList markers(const QString& prefix, int rounds)
{
    QStringList sheet;
    for (int round = 0; round < rounds; ++round)
        sheet.append(words(prefix, round).trimmed());
    return sheet;
}

// A sheet of that many words, in paragraphs of a hundred.
QString longSheet(int wordCount)
{
    static const QStringList vocabulary{u"river"_s, u"stone"_s, u"lantern"_s, u"meadow"_s,
                                        u"harbour"_s, u"winter"_s, u"orchard"_s, u"candle"_s};
    QString html;
    html.reserve(wordCount * 8);
    for (int word = 0; word < wordCount; ++word) {
        if (word % 100 == 0)
            html += word == 0 ? u"<p>"_s : u"</p><p>"_s;
        else
            html += u' ';
        html += vocabulary.at(word % vocabulary.size());
    }
    return html + u"</p>"_s;
}

// The centre of the list's row of that title, scrolled into view.
QPoint rowCentre(Walk& walk, const QString& title)
{
    QAbstractItemView* list = walk.listView();
    const QModelIndex row = walk.listRow(title);
    list->scrollTo(row);
    return list->visualRect(row).center();
}

// A click on the list's row of that title, as the X server makes it, and
// Ctrl+End at once: the words typed next go to the end of that sheet.
void clickRow(Walk& walk, const QString& title)
{
    XTestInput::click(walk.listView()->viewport(), rowCentre(walk, title));
    XTestInput::press(Qt::Key_End, Qt::ControlModifier);
}

// A right-click on the list's row of that title, as the X server makes it.
void rightClickRow(Walk& walk, const QString& title)
{
    static Display* const display = XOpenDisplay(nullptr);
    const QPoint global = walk.listView()->viewport()->mapToGlobal(rowCentre(walk, title));
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    XSync(display, False);
}

// The title of the sheet the path bar's menu of sheets marks as the open one.
QString pathBarTitle(Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    if (!editor || !editor->pathBar())
        return {};
    for (const EditorPathModel::SiblingEntry& entry : editor->pathBar()->model().siblingMenu()) {
        const SheetPtr sheet = entry.isOn ? editor->pane().project()->sheet(entry.id) : nullptr;
        if (sheet)
            return sheet->title();
    }
    return {};
}

}  // namespace

class QuickRowClicksTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
    }

    void everyWordLandsOnceWhereTheWriterTypedIt_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<int>("gapMs");
        QTest::newRow("row clicks 0.1 s apart") << Scenario::rowClicks << 100;
        QTest::newRow("row clicks 0.3 s apart") << Scenario::rowClicks << 300;
        QTest::newRow("row clicks around 400,000 words 0.3 s apart") << Scenario::rowClicksAroundALongSheet << 300;
        QTest::newRow("row clicks around 400,000 words 1 s apart") << Scenario::rowClicksAroundALongSheet << 1000;
        QTest::newRow("a right-click on another row while a switch waits")
            << Scenario::rightClickWhileASwitchWaits << 100;
    }

    void everyWordLandsOnceWhereTheWriterTypedIt()
    {
        QFETCH(Scenario, scenario);
        QFETCH(int, gapMs);
        const auto naming = withoutAutomaticNaming();
        ProjectPtr novel;
        {
            WalkLibrary library;
            novel = library.addProject(u"Novel"_s);
            const bool longOne = scenario == Scenario::rowClicksAroundALongSheet;
            library.addSheet(novel, u"Alpha"_s, u"<p>First words.</p>"_s);
            library.addSheet(novel, u"Beta"_s, longOne ? longSheet(400000) : u"<p>Second words.</p>"_s);
        }
        Walk walk;
        novel = QuickSteps::projectIn(walk, u"Novel"_s);
        QVERIFY(QuickSteps::startAtTheEndOf(walk, u"Novel"_s, u"Alpha"_s));

        // The marker words each sheet's file must hold at the end, in order,
        // by title.
        QMap<QString, QStringList> expected;
        QString expectedShown;
        switch (scenario) {
        case Scenario::rowClicks:
        case Scenario::rowClicksAroundALongSheet: {
            const int rounds = scenario == Scenario::rowClicks ? 8 : 3;
            for (int round = 0; round < rounds; ++round) {
                clickRow(walk, u"Beta"_s);
                XTestInput::type(words(u"wb"_s, round));
                pause(gapMs);
                clickRow(walk, u"Alpha"_s);
                XTestInput::type(words(u"wa"_s, round));
                pause(gapMs);
            }
            expected = {{u"Alpha"_s, markers(u"wa"_s, rounds)}, {u"Beta"_s, markers(u"wb"_s, rounds)}};
            expectedShown = u"Alpha"_s;
            break;
        }
        case Scenario::rightClickWhileASwitchWaits: {
            // A right-click opens the row's menu, which acts on that row; it
            // takes the writer nowhere: the sheet they clicked and typed into
            // stays the one highlighted and shown.
            clickRow(walk, u"Beta"_s);
            XTestInput::type(words(u"rb"_s, 0));
            pause(gapMs);
            rightClickRow(walk, u"Alpha"_s);
            // The menu runs a loop of its own: what the writer sees is read,
            // and Escape pressed, from inside it.
            QStringList seenWithTheMenu;
            QTimer look;
            connect(&look, &QTimer::timeout, &look, [&] {
                if (!qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    return;
                look.stop();
                seenWithTheMenu = {highlightedTitles(walk).join(u','), shownTitle(walk), pathBarTitle(walk)};
                XTestInput::press(Qt::Key_Escape);
            });
            look.start(20);
            QVERIFY2(EventLoopWait::until([&] { return !seenWithTheMenu.isEmpty(); }, 10000), "no menu opened");
            QVERIFY(EventLoopWait::until([&] { return !QApplication::activePopupWidget(); }, 10000));
            // The highlighted row, the editor and its path bar.
            QCOMPARE(seenWithTheMenu, (QStringList{u"Beta"_s, u"Beta"_s, u"Beta"_s}));
            pause(500);
            expected = {{u"Beta"_s, markers(u"rb"_s, 1)}};
            expectedShown = u"Beta"_s;
            break;
        }
        }

        // Once the program is idle and the editor's last words are in, the
        // files hold every word once, in order, where it was typed.
        QVERIFY(EventLoopWait::until([&] { return !walk.window().content().flushQueue().isBusy(); }, 60000));
        QVERIFY(walk.flushEditor());
        Files files;
        const bool landed = EventLoopWait::until(
            [&] {
                files = filesOf(*novel);
                return files.tree == expected && files.trash.isEmpty();
            },
            10000);
        Files wanted{expected, {}, {}};
        QVERIFY2(landed, qPrintable(u"wanted %1; found %2; shown: %3; a dialog open: %4"_s.arg(
                                        wanted.describe(), files.describe(), shownTitle(walk),
                                        QApplication::activeModalWidget() ? u"yes"_s : u"no"_s)));

        // The sheet shown is the one highlighted, in the tree, its path bar
        // naming it.
        QCOMPARE(shownTitle(walk), expectedShown);
        QCOMPARE(pathBarTitle(walk), expectedShown);
        QCOMPARE(highlightedTitles(walk), QStringList{expectedShown});
        const auto shown = walk.window().content().editorSheet();
        QVERIFY(shown);
        QVERIFY(novel->sheet(shown->sheet->id()) && !novel->trash().contains(shown->sheet));
    }
};

QTEST_MAIN(QuickRowClicksTest)
#include "QuickRowClicksTest.moc"
