// The merge box answered with the keys, as the X server delivers a writer's
// hands (XTest on a private display): rows selected, Merge chosen from a
// menu, the box answered with Escape or Return. Escape merges nothing; on
// the board Return merges and selects the merged card; either way the
// keyboard is back in the window, where it was, once the box has gone.
#include "AutoNaming.h"
#include "CardGridView.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EventLoopWait.h"
#include "IndexCardsView.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "TarnwicketApp.h"
#include "TypedMarkers.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "Workspace.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

using TypedMarkers::bodyOf;
using TypedMarkers::markersIn;

// The marker words of each sheet's file, in the order they stand there, by
// sheet title; the Trash apart.
struct Files {
    QMap<QString, QStringList> tree;
    QStringList trash;
    QStringList titles;

    QString describe() const
    {
        QStringList parts;
        for (auto sheet = tree.cbegin(); sheet != tree.cend(); ++sheet)
            parts.append(u"%1: [%2]"_s.arg(sheet.key(), sheet.value().join(u' ')));
        return u"%1; in the Trash: [%2]; the sheets: %3"_s.arg(parts.join(u", "), trash.join(u' '), titles.join(u" | "));
    }
};

Files filesOf(const ProjectDoc& project)
{
    Files files;
    for (const SheetPtr& sheet : project.allSheets()) {
        const QStringList markers = markersIn(bodyOf(*sheet, project));
        if (!markers.isEmpty())
            files.tree.insert(sheet->title(), markers);
        files.titles.append(sheet->title());
    }
    for (const SheetPtr& sheet : project.trash())
        files.trash += markersIn(bodyOf(*sheet, project));
    return files;
}

QString words(const QString& prefix, int round)
{
    return u" %1%2q"_s.arg(prefix).arg(round);
}

// Lets the program run for a while without sleeping, as the writer's pause.
void pause(int ms)
{
    EventLoopWait::until([] { return false; }, ms);
}

// Automatic naming off for the rest of the scope: the test finds its sheets
// by the titles it gave them.
auto withoutAutomaticNaming()
{
    UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    return qScopeGuard(
        [] { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); });
}

// The titles of the rows the list highlights.
QStringList highlightedTitles(Walk& walk)
{
    QStringList titles;
    for (const QModelIndex& row : walk.listView()->selectionModel()->selectedIndexes())
        titles.append(row.data(Qt::DisplayRole).toString());
    titles.sort();
    return titles;
}

}  // namespace

class QuickMergeTest : public QObject {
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

    // Escape in the box merges nothing, and the keyboard is back where it
    // was before the box.
    void escapeMergesNothingAndGivesTheKeyboardBack()
    {
        const auto naming = withoutAutomaticNaming();
        ProjectPtr novel;
        {
            WalkLibrary library;
            novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"Alpha"_s, u"<p>First words.</p>"_s);
            library.addSheet(novel, u"Beta"_s, u"<p>Second words.</p>"_s);
        }
        Walk walk;
        for (const ProjectPtr& project : walk.app().workspace()->projects())
            if (project->title() == u"Novel"_s)
                novel = project;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Alpha"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        XTestInput::type(words(u"al"_s, 0));
        QVERIFY(EventLoopWait::until([&] { return walk.editorText().contains(u"al0q"_s); }, 10000));
        walk.clickListRow(u"Beta"_s, Qt::ControlModifier);
        QVERIFY(EventLoopWait::until(
            [&] {
                return walk.window().content().selectedSheetIDs().size() == 2
                       && !walk.window().content().flushQueue().isBusy();
            },
            20000));
        QWidget* const keyboardBefore = QApplication::focusWidget();

        bool answered = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, &answer, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow())
                return;
            answer.stop();
            answered = true;
            XTestInput::press(Qt::Key_Escape);
        });
        answer.start(20);
        walk.chooseListRowMenuItem(u"Beta"_s, u"Merge 2 Sheets\u2026"_s);
        QVERIFY2(EventLoopWait::until([&] { return answered; }, 10000), "no merge box showed");
        QVERIFY(EventLoopWait::until([&] { return !QApplication::activeModalWidget(); }, 10000));
        QVERIFY(EventLoopWait::until([&] { return QApplication::focusWidget() == keyboardBefore; }, 5000));

        pause(500);
        QVERIFY(!walk.window().content().flushQueue().isBusy());
        const Files files = filesOf(*novel);
        QCOMPARE(files.titles, (QStringList{u"Alpha"_s, u"Beta"_s}));
        QCOMPARE(files.tree, (QMap<QString, QStringList>{{u"Alpha"_s, {u"al0q"_s}}}));
        QVERIFY(files.trash.isEmpty());
        QCOMPARE(highlightedTitles(walk), (QStringList{u"Alpha"_s, u"Beta"_s}));
    }

    // On the board the merged card is selected, and the keyboard is back on
    // the board once the box has gone.
    void onTheBoardTheMergedCardIsSelectedAndTheBoardKeepsTheKeyboard()
    {
        const auto naming = withoutAutomaticNaming();
        ProjectPtr novel;
        {
            WalkLibrary library;
            novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"Alpha"_s, u"<p>First words.</p>"_s);
            library.addSheet(novel, u"Beta"_s, u"<p>Second words.</p>"_s);
            library.addSheet(novel, u"Gamma"_s, u"<p>Third words.</p>"_s);
        }
        Walk walk;
        for (const ProjectPtr& project : walk.app().workspace()->projects())
            if (project->title() == u"Novel"_s)
                novel = project;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Alpha"_s);
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        XTestInput::type(words(u"al"_s, 0));
        QVERIFY(EventLoopWait::until([&] { return walk.editorText().contains(u"al0q"_s); }, 10000));
        XTestInput::press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        IndexCardsView* board = nullptr;
        QVERIFY2(EventLoopWait::until(
                     [&] {
                         board = qobject_cast<IndexCardsView*>(walk.window().detail().currentView());
                         return board && board->grid()->cards().size() == 3
                                && !walk.window().content().flushQueue().isBusy();
                     },
                     20000),
                 "the board never showed");
        CardGridView* grid = board->grid();
        const auto cardCentre = [grid](int position) { return grid->cardRectInViewport(position).center().toPoint(); };
        Walk::click(grid->viewport(), cardCentre(0));
        Walk::click(grid->viewport(), cardCentre(1), Qt::ControlModifier);
        QVERIFY(EventLoopWait::until([&] { return walk.window().content().selectedSheetIDs().size() == 2; }, 10000));

        bool answered = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, &answer, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow())
                return;
            answer.stop();
            answered = true;
            XTestInput::press(Qt::Key_Return);
        });
        answer.start(20);
        QVERIFY(Walk::chooseContextMenuItem(grid->viewport(), cardCentre(1), u"Merge 2 Sheets\u2026"_s));
        QVERIFY2(EventLoopWait::until([&] { return answered; }, 10000), "no merge box showed");

        SheetPtr merged;
        QVERIFY2(EventLoopWait::until(
                     [&] {
                         for (const SheetPtr& sheet : novel->allSheets())
                             if (sheet->title() == u"Alpha (Merged)"_s)
                                 merged = sheet;
                         return merged && !walk.window().content().flushQueue().isBusy();
                     },
                     20000),
                 "nothing was merged");
        QCOMPARE(walk.window().content().selectedSheetIDs(), QSet<QUuid>{merged->id()});
        QCOMPARE(walk.window().detail().currentView(), board);
        QVERIFY(EventLoopWait::until(
            [&] { return QApplication::focusWidget() && board->isAncestorOf(QApplication::focusWidget()); }, 5000));
        QCOMPARE(markersIn(bodyOf(*merged, *novel)), QStringList{u"al0q"_s});
    }
};

QTEST_MAIN(QuickMergeTest)
#include "QuickMergeTest.moc"
