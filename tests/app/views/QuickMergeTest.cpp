// A merge typed straight through, as the X server delivers a writer's hands
// (XTest on a private display): rows Ctrl+clicked, Merge chosen from a row's
// menu, the box confirmed with Return and the writer typing on at once. The
// merged sheet is selected and shown, every word typed after the Return is
// in its file, in order, and nothing goes into a sheet in the Trash; Escape
// merges nothing and gives the keyboard back where it was, keys typed right
// behind it included; on the board the merged card is selected and the
// board keeps the keys.
#include "AutoNaming.h"
#include "CardGridView.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "IndexCardsView.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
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
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

// When the words behind the box's answer reach the X server.
enum class Typing {
    // In the same moment as the answer: the program reads them with it.
    withTheAnswer,
    // While the program handles the answer, before the window behind the box
    // has the keyboard again: the server gives them to the box's window, and
    // the program reads them once the box has answered.
    whileTheAnswerIsHandled,
    // A fifth of a second later, while the merged sheet's page comes.
    aMomentLater,
};

// Runs `typing` once, from inside the program's handling of the key that
// answers the box, before the box has gone: the X server then has the keys
// while the box still holds the keyboard, and the program reads them only
// after the answer. A writer's quick hands give that order on any desktop;
// here it is certain. Watched on the whole program: a key held while a
// switch waits reaches the box later, from the program itself.
class TypedWhileTheAnswerIsHandled final : public QObject {
public:
    TypedWhileTheAnswerIsHandled(QWidget* box, int answer, std::function<void()> typing)
        : QObject(box)
        , m_box(box)
        , m_answer(answer)
        , m_typing(std::move(typing))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_typing && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == m_answer
            && watched->isWidgetType() && m_box->isAncestorOf(static_cast<QWidget*>(watched)))
            std::exchange(m_typing, {})();
        return false;
    }

private:
    QWidget* m_box;
    int m_answer;
    std::function<void()> m_typing;
};

using QuickSteps::highlightedTitles;
using QuickSteps::pause;
using QuickSteps::shownTitle;
using QuickSteps::withoutAutomaticNaming;
using TypedMarkers::bodyOf;
using TypedMarkers::markersIn;
using TypedMarkers::words;
using Files = TypedMarkers::FilesByTitle;

Files filesOf(const ProjectDoc& project)
{
    return TypedMarkers::filesByTitleOf(project);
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

    void everyWordAfterMergeLandsInTheMergedSheet_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::addColumn<bool>("whileTheSwitchWaits");
        QTest::addColumn<Typing>("typing");
        QTest::newRow("2 sheets, typing with the Return") << 2 << false << Typing::withTheAnswer;
        QTest::newRow("2 sheets, typing while the Return is handled") << 2 << false << Typing::whileTheAnswerIsHandled;
        QTest::newRow("2 sheets, typing 0.2 s after the Return") << 2 << false << Typing::aMomentLater;
        QTest::newRow("3 sheets, typing with the Return") << 3 << false << Typing::withTheAnswer;
        QTest::newRow("3 sheets, typing while the Return is handled") << 3 << false << Typing::whileTheAnswerIsHandled;
        // Merge chosen from the menu at once after the Ctrl+click, while the
        // editor's words for the switch are still on their way.
        QTest::newRow("2 sheets, Merge while the switch waits, typing with the Return")
            << 2 << true << Typing::withTheAnswer;
        QTest::newRow("2 sheets, Merge while the switch waits, typing while the Return is handled")
            << 2 << true << Typing::whileTheAnswerIsHandled;
    }

    void everyWordAfterMergeLandsInTheMergedSheet()
    {
        QFETCH(int, sheets);
        QFETCH(bool, whileTheSwitchWaits);
        QFETCH(Typing, typing);
        const auto naming = withoutAutomaticNaming();
        const QStringList titles{u"Alpha"_s, u"Beta"_s, u"Gamma"_s};
        ProjectPtr novel;
        {
            WalkLibrary library;
            novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"Alpha"_s, u"<p>First words.</p>"_s);
            library.addSheet(novel, u"Beta"_s, u"<p>Second words.</p>"_s);
            library.addSheet(novel, u"Gamma"_s, u"<p>Third words.</p>"_s);
        }
        Walk walk;
        novel = QuickSteps::projectIn(walk, u"Novel"_s);
        QVERIFY(QuickSteps::startAtTheEndOf(walk, u"Novel"_s, u"Alpha"_s));
        // A word in the first sheet, which the merge carries over.
        XTestInput::type(words(u"al"_s, 0));

        QVERIFY(EventLoopWait::until([&] { return walk.editorText().contains(u"al0q"_s); }, 10000));
        for (int other = 1; other < sheets; ++other)
            walk.clickListRow(titles.at(other), Qt::ControlModifier);
        QVERIFY(EventLoopWait::until([&] { return walk.window().content().selectedSheetIDs().size() == sheets; }, 10000));
        if (!whileTheSwitchWaits)
            QVERIFY(EventLoopWait::until([&] { return !walk.window().content().flushQueue().isBusy(); }, 20000));

        // The box, answered with Return, and the words typed behind it.
        const auto typeOn = [] {
            XTestInput::press(Qt::Key_End, Qt::ControlModifier);
            XTestInput::type(words(u"mg"_s, 0) + words(u"mg"_s, 1));
        };
        bool answered = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, &answer, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow())
                return;
            answer.stop();
            answered = true;
            if (typing == Typing::whileTheAnswerIsHandled)
                new TypedWhileTheAnswerIsHandled(box, Qt::Key_Return, typeOn);
            XTestInput::press(Qt::Key_Return);
            if (typing == Typing::withTheAnswer)
                typeOn();
        });
        answer.start(20);
        walk.chooseListRowMenuItem(titles.at(sheets - 1), u"Merge %1 Sheets\u2026"_s.arg(sheets));
        QVERIFY2(EventLoopWait::until([&] { return answered; }, 10000), "no merge box showed");
        if (typing == Typing::aMomentLater) {
            pause(200);
            typeOn();
        }

        // Later words, once the writer looked up, go on into the merged sheet.
        pause(1500);
        XTestInput::type(words(u"mg"_s, 2));
        const QMap<QString, QStringList> expected{{u"Alpha (Merged)"_s, {u"al0q"_s, u"mg0q"_s, u"mg1q"_s, u"mg2q"_s}}};
        const QStringList expectedTrash{u"al0q"_s};
        const QString expectedShown = u"Alpha (Merged)"_s;

        // Once the program is idle and the editor's last words are in, the
        // files hold every word once, in order, where it was typed.
        QVERIFY(EventLoopWait::until([&] { return !walk.window().content().flushQueue().isBusy(); }, 60000));
        QVERIFY(walk.flushEditor());
        Files files;
        const bool landed = EventLoopWait::until(
            [&] {
                files = filesOf(*novel);
                return files.tree == expected && files.trash == expectedTrash;
            },
            10000);
        Files wanted{expected, expectedTrash, {}};
        QWidget* const keyboard = QApplication::focusWidget();
        QVERIFY2(landed, qPrintable(u"wanted %1; found %2; shown: %3; a dialog open: %4; the keyboard in: %5"_s.arg(
                                        wanted.describe(), files.describe(), shownTitle(walk),
                                        QApplication::activeModalWidget() ? u"yes"_s : u"no"_s,
                                        keyboard ? QString::fromLatin1(keyboard->metaObject()->className())
                                                 : u"nothing"_s)));
        // The merged sheet is the one highlighted and shown, in the tree.
        QCOMPARE(shownTitle(walk), expectedShown);
        QCOMPARE(highlightedTitles(walk), QStringList{expectedShown});
        const auto shown = walk.window().content().editorSheet();
        QVERIFY(shown);
        QVERIFY(novel->sheet(shown->sheet->id()) && !novel->trash().contains(shown->sheet));
    }

    void escapeMergesNothingAndTheKeysBehindItGoWhereTheKeyboardWas_data()
    {
        QTest::addColumn<Typing>("typing");
        QTest::newRow("Down with the Escape") << Typing::withTheAnswer;
        QTest::newRow("Down while the Escape is handled") << Typing::whileTheAnswerIsHandled;
    }

    // Escape in the box merges nothing; the keyboard is back in the list,
    // and the Down typed right behind the Escape moves through it.
    void escapeMergesNothingAndTheKeysBehindItGoWhereTheKeyboardWas()
    {
        QFETCH(Typing, typing);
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
        novel = QuickSteps::projectIn(walk, u"Novel"_s);
        QVERIFY(QuickSteps::startAtTheEndOf(walk, u"Novel"_s, u"Alpha"_s));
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
        QCOMPARE(keyboardBefore, walk.listView());

        const auto typeOn = [] { XTestInput::press(Qt::Key_Down); };
        bool answered = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, &answer, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow())
                return;
            answer.stop();
            answered = true;
            if (typing == Typing::whileTheAnswerIsHandled)
                new TypedWhileTheAnswerIsHandled(box, Qt::Key_Escape, typeOn);
            XTestInput::press(Qt::Key_Escape);
            if (typing == Typing::withTheAnswer)
                typeOn();
        });
        answer.start(20);
        walk.chooseListRowMenuItem(u"Beta"_s, u"Merge 2 Sheets\u2026"_s);
        QVERIFY2(EventLoopWait::until([&] { return answered; }, 10000), "no merge box showed");

        // The Down moved the list from Beta to Gamma, which shows.
        QVERIFY2(EventLoopWait::until([&] { return highlightedTitles(walk) == QStringList{u"Gamma"_s}; }, 10000),
                 qPrintable(u"highlighted: %1"_s.arg(highlightedTitles(walk).join(u", "))));
        QVERIFY(EventLoopWait::until([&] { return !walk.window().content().flushQueue().isBusy(); }, 20000));
        QVERIFY(!QApplication::activeModalWidget());
        // The window has the keyboard again once the desktop says so.
        QVERIFY(EventLoopWait::until([&] { return QApplication::focusWidget() == keyboardBefore; }, 5000));
        const Files files = filesOf(*novel);
        QCOMPARE(files.titles, (QStringList{u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
        QCOMPARE(files.tree, (QMap<QString, QStringList>{{u"Alpha"_s, {u"al0q"_s}}}));
        QVERIFY(files.trash.isEmpty());
    }

    void onTheBoardTheMergedCardIsSelectedAndTheBoardKeepsTheKeyboard_data()
    {
        QTest::addColumn<bool>("rightArrowBehind");
        QTest::newRow("Return") << false;
        QTest::newRow("Return, Right while the Return is handled") << true;
    }

    // On the board the merged card is selected, and the keyboard is back on
    // the board once the box has gone: a Right typed right behind the Return
    // moves on to the card after the merged one.
    void onTheBoardTheMergedCardIsSelectedAndTheBoardKeepsTheKeyboard()
    {
        QFETCH(bool, rightArrowBehind);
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
        novel = QuickSteps::projectIn(walk, u"Novel"_s);
        QVERIFY(QuickSteps::startAtTheEndOf(walk, u"Novel"_s, u"Alpha"_s));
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
            if (rightArrowBehind)
                new TypedWhileTheAnswerIsHandled(box, Qt::Key_Return, [] { XTestInput::press(Qt::Key_Right); });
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
        QCOMPARE(walk.window().detail().currentView(), board);
        // The merged card stands where the first of the merged ones stood,
        // before Gamma's.
        QCOMPARE(grid->cards().size(), 2);
        QCOMPARE(grid->cards().at(0).id(), merged->id());
        const QUuid expected = rightArrowBehind ? grid->cards().at(1).id() : merged->id();
        QVERIFY(EventLoopWait::until(
            [&] { return walk.window().content().selectedSheetIDs() == QSet<QUuid>{expected}; }, 5000));
        QVERIFY(EventLoopWait::until(
            [&] { return QApplication::focusWidget() && board->isAncestorOf(QApplication::focusWidget()); }, 5000));
        QCOMPARE(markersIn(bodyOf(*merged, *novel)), QStringList{u"al0q"_s});
    }
};

QTEST_MAIN(QuickMergeTest)
#include "QuickMergeTest.moc"
