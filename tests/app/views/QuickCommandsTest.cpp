// Commands pressed faster than the editor's page answers, with words typed
// between them, as the X server delivers a writer's hands (XTest on a
// private display): splits, a duplicate pressed twice, and a switch followed
// at once by the board. Every word typed lands once, in order, in the file
// of the sheet the writer was in; each command on the open sheet acts on the
// sheet the writer sees.
#include "AutoNaming.h"
#include "ContentView.h"
#include "DetailColumn.h"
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
#include "TipCentre.h"
#include "Tips.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "Workspace.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QAbstractItemView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;


enum class Scenario { splits, duplicateTwice, switchThenBoard };

using TypedMarkers::bodyOf;
using TypedMarkers::markersIn;
using TypedMarkers::words;
using QuickSteps::pause;
using QuickSteps::withoutAutomaticNaming;

// The marker words of each sheet's file, in the order they stand there, one
// entry per sheet of the tree that holds any, sorted; the Trash apart.
struct Files {
    QList<QStringList> tree;
    QStringList trash;
    QStringList titles;

    QString describe() const
    {
        QStringList parts;
        for (const QStringList& sheet : tree)
            parts.append(u"["_s + sheet.join(u' ') + u"]"_s);
        return u"sheets %1; in the Trash: [%2]; the sheets: %3"_s.arg(parts.join(u", "), trash.join(u' '),
                                                                     titles.join(u" | "));
    }
};

Files filesOf(const ProjectDoc& project)
{
    Files files;
    for (const SheetPtr& sheet : project.allSheets()) {
        const QStringList markers = markersIn(bodyOf(*sheet, project));
        if (!markers.isEmpty())
            files.tree.append(markers);
        files.titles.append(sheet->title());
    }
    for (const SheetPtr& sheet : project.trash())
        files.trash += markersIn(bodyOf(*sheet, project));
    std::sort(files.tree.begin(), files.tree.end());
    return files;
}

// The tips the window shows once a project was opened would lie over the
// list where the test clicks its rows: they are all read already.
void retireTips()
{
    QVariantList retired;
    for (const Tip tip : Tips::all())
        retired.append(Tips::content(tip).id);
    UserDefaults::standard().setValue(TipCentre::retiredKey, retired);
}

// A click on the list's row of that title, as the X server makes it, and
// Ctrl+End at once: the words typed next go to the end of that sheet.
void clickRow(Walk& walk, const QString& title)
{
    QAbstractItemView* list = walk.listView();
    const QModelIndex row = walk.listRow(title);
    list->scrollTo(row);
    XTestInput::click(list->viewport(), list->visualRect(row).center());
    XTestInput::press(Qt::Key_End, Qt::ControlModifier);
}

}  // namespace

class QuickCommandsTest : public QObject {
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
        QTest::newRow("splits 0.1 s apart") << Scenario::splits << 100;
        QTest::newRow("splits 0.3 s apart") << Scenario::splits << 300;
        QTest::newRow("duplicate pressed twice 0.2 s apart") << Scenario::duplicateTwice << 200;
        QTest::newRow("a row click, a word, the board") << Scenario::switchThenBoard << 0;
    }

    void everyWordLandsOnceWhereTheWriterTypedIt()
    {
        QFETCH(Scenario, scenario);
        QFETCH(int, gapMs);
        const auto naming = withoutAutomaticNaming();
        retireTips();
        ProjectPtr novel;
        {
            WalkLibrary library;
            novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"Alpha"_s, u"<p>First words.</p>"_s);
            library.addSheet(novel, u"Beta"_s, u"<p>Second words.</p>"_s);
        }
        Walk walk;
        novel = QuickSteps::projectIn(walk, u"Novel"_s);
        QVERIFY(QuickSteps::startAtTheEndOf(walk, u"Novel"_s, u"Alpha"_s));

        // The marker words each sheet's file must hold at the end, in order.
        QList<QStringList> expected;
        // And how many sheets the commands make: none of them empty, none of
        // them a split or copy of a sheet the writer was not in.
        int sheetsMade = 0;
        const auto expect = [&](const QString& prefix, int rounds) {
            QStringList sheet;
            for (int round = 0; round < rounds; ++round)
                sheet.append(words(prefix, round).trimmed());
            return sheet;
        };
        switch (scenario) {
        case Scenario::splits: {
            // Each split leaves the words before it in the sheet the writer
            // saw and takes the writer to the new sheet, where the next
            // words go.
            constexpr int rounds = 6;
            QStringList sheet;
            for (int round = 0; round < rounds; ++round) {
                XTestInput::type(words(u"xa"_s, round));
                XTestInput::press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
                XTestInput::type(words(u"xb"_s, round));
                sheet.append(words(u"xa"_s, round).trimmed());
                expected.append(sheet);
                sheet = {words(u"xb"_s, round).trimmed()};
                pause(gapMs);
            }
            expected.append(sheet);
            sheetsMade = rounds;
            break;
        }
        case Scenario::duplicateTwice: {
            // Each Ctrl+D copies the sheet the writer is in, and takes the
            // writer to the copy.
            XTestInput::type(words(u"dd"_s, 0));
            XTestInput::press(Qt::Key_D, Qt::ControlModifier);
            XTestInput::press(Qt::Key_End, Qt::ControlModifier);
            XTestInput::type(words(u"dd"_s, 1));
            pause(gapMs);
            XTestInput::press(Qt::Key_D, Qt::ControlModifier);
            XTestInput::press(Qt::Key_End, Qt::ControlModifier);
            XTestInput::type(words(u"dd"_s, 2));
            expected = {expect(u"dd"_s, 1), expect(u"dd"_s, 2), expect(u"dd"_s, 3)};
            sheetsMade = 2;
            break;
        }
        case Scenario::switchThenBoard: {
            constexpr int rounds = 3;
            for (int round = 0; round < rounds; ++round) {
                clickRow(walk, round % 2 ? u"Alpha"_s : u"Beta"_s);
                XTestInput::type(words(round % 2 ? u"ba"_s : u"bb"_s, round));
                XTestInput::press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
                // Back to the editor once the board shows, for the next round.
                QVERIFY2(EventLoopWait::until([&] { return !walk.window().detail().editorView(); }, 20000),
                         "the board never showed");
                XTestInput::press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
                QVERIFY(walk.readyEditor());
            }
            expected = {QStringList{u"bb0q"_s, u"bb2q"_s}, QStringList{u"ba1q"_s}};
            break;
        }
        }
        std::sort(expected.begin(), expected.end());

        // Once the program is idle and the editor's last words are in, the
        // files hold every word once, in order, where it was typed.
        QVERIFY(EventLoopWait::until([&] { return !walk.window().content().flushQueue().isBusy(); }, 60000));
        QVERIFY(walk.flushEditor());
        Files files;
        const bool landed = EventLoopWait::until(
            [&] {
                files = filesOf(*novel);
                return files.tree == expected && files.trash.isEmpty() && files.titles.size() == 2 + sheetsMade;
            },
            10000);
        QStringList wanted;
        for (const QStringList& sheet : expected)
            wanted.append(u"["_s + sheet.join(u' ') + u"]"_s);
        QVERIFY2(landed, qPrintable(u"wanted %1 in %2 sheets; found %3"_s.arg(wanted.join(u", "))
                                        .arg(2 + sheetsMade)
                                        .arg(files.describe())));
    }
};

QTEST_MAIN(QuickCommandsTest)
#include "QuickCommandsTest.moc"
