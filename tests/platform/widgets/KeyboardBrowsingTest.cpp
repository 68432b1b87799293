/*
 * Tests how a watched list shares the keyboard with its window. First a list of three rows is led
 * through keys and clicks, and holdsKeys is asked whether the keys are still the list's. Then
 * comes a list whose rows open something to type in: a click on a row makes the keys after it
 * wait, and takeHeldKeys hands them over once. Both helper windows are shown and activated before
 * the list gets the focus, because the focus and the shortcuts depend on an active window.
 */
#include "KeyboardBrowsing.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A window with a list of three rows, watched, holding the keyboard, a field
// after it, and a menu key the window takes for itself.
struct WatchedList {
    // Declared first because the members below are created as its children; it deletes them, so
    // the plain pointers need no delete.
    QWidget window;
    QListWidget* list = new QListWidget(&window);
    QLineEdit* field = new QLineEdit(&window);
    QAction* newSheet = new QAction(&window);
    // Counts Return handed to the owner, while activations counts the list's own signal; together
    // they tell who got the key.
    int returns = 0;
    int activations = 0;

    // With false the list is watched without a Return handler, and Return stays with the list.
    explicit WatchedList(bool handsReturnOn = true)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(list);
        column->addWidget(field);
        list->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        list->setCurrentRow(0);
        newSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        window.addAction(newSheet);
        // The lambdas hold this, so the struct must stay where it was built.
        if (handsReturnOn)
            KeyboardBrowsing::watch(list, [this] { ++returns; });
        else
            KeyboardBrowsing::watch(list);
        QObject::connect(list, &QAbstractItemView::activated, list, [this] { ++activations; });
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        // Comes after the wait because QApplication::focusWidget names a widget only in the active
        // window.
        list->setFocus();
    }
};

enum class Step { arrow, letter, letterHeldBackByTheWindow, click, menuKey, tabAwayAndBack, returnKey };

// Holds key presses and releases back before any widget hears them, as the
// window does while a command waits; their offer to the shortcuts goes on.
struct KeysHeldBack : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        // True ends the event here. ShortcutOverride is a type of its own and passes, so a
        // listener can learn of a key whose press never arrives.
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    }
};

// Plays one step on the widget that has the focus when it begins, so some widget must have it.
// Only the click is aimed at the list itself.
void take(WatchedList& watched, Step step)
{
    QWidget* focused = QApplication::focusWidget();
    switch (step) {
    case Step::arrow:
        QTest::keyClick(focused, Qt::Key_Down);
        break;
    case Step::letter:
        QTest::keyClick(focused, Qt::Key_T);
        break;
    case Step::letterHeldBackByTheWindow: {
        KeysHeldBack holder;
        // A filter on the application runs before those on single widgets, so a filter set on the
        // list does not see the press either.
        QApplication::instance()->installEventFilter(&holder);
        QTest::keyClick(focused, Qt::Key_T);
        QApplication::instance()->removeEventFilter(&holder);
        break;
    }
    case Step::click:
        // The viewport takes the mouse events of an item view, and visualItemRect is in its
        // coordinates.
        QTest::mouseClick(watched.list->viewport(), Qt::LeftButton, {},
                          watched.list->visualItemRect(watched.list->item(1)).center());
        break;
    case Step::menuKey:
        QTest::keyClick(focused, Qt::Key_N, Qt::ControlModifier);
        break;
    case Step::tabAwayAndBack:
        QTest::keyClick(focused, Qt::Key_Tab);
        // The focus is asked for again because Tab has moved it to the field, while focused still
        // names the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Step::returnKey:
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    }
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    // The answer expected from holdsKeys after the last step.
    bool holdsKeys;
};

class KeyboardBrowsingTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyboardBrowsingTest, TheListKeepsTheKeysOnlyWhileMovedThroughByKeys)
{
    WatchedList watched;
    ASSERT_EQ(QApplication::focusWidget(), watched.list);
    for (Step step : GetParam().steps)
        take(watched, step);
    // The focus is on the list at the end of every case, so holdsKeys must tell more than where
    // the focus is.
    EXPECT_EQ(QApplication::focusWidget(), watched.list);
    EXPECT_EQ(KeyboardBrowsing::holdsKeys(watched.list), GetParam().holdsKeys);
}

// An arrow or a letter gives the list the keys; a click, a menu key, leaving with Tab or Return
// ends that. A letter held back changes nothing: after a click the answer stays false, after an
// arrow it stays true.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardBrowsingTest,
    ::testing::Values(Case{"anArrow", {Step::arrow}, true},
                      Case{"theFirstLetterOfATitle", {Step::letter}, true},
                      Case{"aClickAfterTheArrow", {Step::arrow, Step::click}, false},
                      Case{"aLetterTheWindowHeldBackAfterAClick", {Step::click, Step::letterHeldBackByTheWindow}, false},
                      Case{"aLetterTheWindowHeldBackAfterTheArrow", {Step::arrow, Step::letterHeldBackByTheWindow}, true},
                      Case{"aMenuKeyAfterTheArrow", {Step::arrow, Step::menuKey}, false},
                      Case{"theKeysAwayAndBack", {Step::arrow, Step::tabAwayAndBack}, false},
                      Case{"returnAfterTheArrow", {Step::arrow, Step::returnKey}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KeyboardBrowsingOwnerTest, ReturnGoesToTheOwnerAloneWhenItSaysWhere)
{
    WatchedList handing;
    take(handing, Step::arrow);
    take(handing, Step::returnKey);
    EXPECT_EQ(handing.returns, 1);
    // The handler takes the place of the list's activation, so one Return is not acted on twice.
    EXPECT_EQ(handing.activations, 0);

    WatchedList keeping(false);
    take(keeping, Step::arrow);
    take(keeping, Step::returnKey);
    // Without a handler, Return activates the row as in an unwatched list.
    EXPECT_EQ(keeping.activations, 1);
}

TEST(KeyboardBrowsingOwnerTest, AMenuKeyStillReachesItsItem)
{
    WatchedList watched;
    int triggered = 0;
    QObject::connect(watched.newSheet, &QAction::triggered, watched.newSheet, [&triggered] { ++triggered; });
    take(watched, Step::arrow);
    take(watched, Step::menuKey);
    // The watch gives up the keys at Ctrl+N but must not swallow it: the shortcut still has to
    // fire, and once only.
    EXPECT_EQ(triggered, 1);
}

TEST(KeyboardBrowsingOwnerTest, NoWidgetOrAnUnwatchedOneHoldsNoKeys)
{
    QListWidget unwatched;
    EXPECT_FALSE(KeyboardBrowsing::holdsKeys(nullptr));
    EXPECT_FALSE(KeyboardBrowsing::holdsKeys(&unwatched));
}

// A list whose rows open something to type in: a click on one holds the
// writer's typing for whatever takes the keyboard next.
struct TypingList {
    QWidget window;
    QListWidget* list = new QListWidget(&window);
    QAction* newSheet = new QAction(&window);
    int clicked = 0;
    int triggered = 0;

    TypingList()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(list);
        list->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        list->setCurrentRow(0);
        newSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        window.addAction(newSheet);
        QObject::connect(newSheet, &QAction::triggered, newSheet, [this] { ++triggered; });
        // Any valid row opens for typing here. The Return handler is left empty, so this list has
        // none.
        KeyboardBrowsing::watch(list, {.onReturn = {},
                                       .opensForTyping = [](const QModelIndex& index) { return index.isValid(); },
                                       .clickedToType = [this](const QModelIndex&) { ++clicked; }});
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        list->setFocus();
    }
    // The point is in the viewport's coordinates, so clicks there must be sent to the viewport and
    // not to the list.
    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }
};

using Pressed = QList<std::pair<int, QString>>;

// The keys pressed among the held events, as key and text; the modifiers
// and the releases left out.
Pressed pressedKeys(const QList<KeyboardBrowsing::HeldKey>& held)
{
    Pressed pressed;
    for (const KeyboardBrowsing::HeldKey& key : held) {
        const int code = key.event->key();
        // QTest sends a Control press of its own before the End of Ctrl+End, which would otherwise
        // stand as an extra entry in the result.
        if (key.event->type() != QEvent::KeyPress || code == Qt::Key_Control || code == Qt::Key_Shift)
            continue;
        pressed.append({code, key.event->text()});
    }
    return pressed;
}

TEST(KeyboardBrowsingHoldTest, TypingAfterAClickOnARowIsHeldForWhatTakesTheKeyboard)
{
    TypingList typing;
    QTest::mouseClick(typing.list->viewport(), Qt::LeftButton, {}, typing.rowCentre(1));
    EXPECT_EQ(typing.clicked, 1);
    // The keys go to the list, which still has the focus. The T would start a type-ahead and the
    // space could act on the row, so both show whether the list hears them.
    QTest::keyClicks(typing.list, QStringLiteral("Th e"));
    QTest::keyClick(typing.list, Qt::Key_Backspace);
    QTest::keyClick(typing.list, Qt::Key_Return);
    // A menu key still reaches its item, and the typing goes on being held.
    QTest::keyClick(typing.list, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(typing.list, QStringLiteral("o"));
    EXPECT_EQ(typing.triggered, 1);
    // No type-ahead jumped to "Three".
    EXPECT_EQ(typing.list->currentRow(), 1);
    EXPECT_FALSE(KeyboardBrowsing::holdsKeys(typing.list));
    // Seven keys in the order typed. The N of Ctrl+N is missing because it went to the menu item.
    const Pressed expected{{Qt::Key_T, u"T"_s},       {Qt::Key_H, u"h"_s},       {Qt::Key_Space, u" "_s},
                           {Qt::Key_E, u"e"_s},       {Qt::Key_Backspace, u"\b"_s}, {Qt::Key_Return, u"\r"_s},
                           {Qt::Key_O, u"o"_s}};
    EXPECT_EQ(pressedKeys(KeyboardBrowsing::takeHeldKeys(typing.list)), expected);
    // Taken once; what comes after goes to the list as ever.
    EXPECT_TRUE(KeyboardBrowsing::takeHeldKeys(typing.list).isEmpty());
    QTest::keyClicks(typing.list, QStringLiteral("Th"));
    // T alone fits both Two and Three, and Th only Three, so row 2 shows that the list hears its
    // keys again.
    EXPECT_EQ(typing.list->currentRow(), 2);
    EXPECT_TRUE(KeyboardBrowsing::takeHeldKeys(typing.list).isEmpty());
}

// Keys that write nothing are the page's too once a row was clicked: they
// follow the text held before them, and the list neither moves nor keeps the
// keyboard for them.
TEST(KeyboardBrowsingHoldTest, KeysThatWriteNothingAfterTheClickAreHeldBehindTheText)
{
    TypingList typing;
    QTest::mouseClick(typing.list->viewport(), Qt::LeftButton, {}, typing.rowCentre(0));
    QTest::keyClicks(typing.list, QStringLiteral("T"));
    QTest::keyClick(typing.list, Qt::Key_Down);
    QTest::keyClick(typing.list, Qt::Key_Left);
    // Ctrl+End has the same modifier as the menu key, but no action here claims it, so it is held
    // like the rest.
    QTest::keyClick(typing.list, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(typing.list, QStringLiteral("x"));
    // Down would have moved the list to row 1 had it been heard.
    EXPECT_EQ(typing.list->currentRow(), 0);
    EXPECT_FALSE(KeyboardBrowsing::holdsKeys(typing.list));
    // Down, Left and End carry no text and keep their place between T and x, so a replay moves the
    // cursor before x is written.
    const Pressed expected{{Qt::Key_T, u"T"_s}, {Qt::Key_Down, {}}, {Qt::Key_Left, {}}, {Qt::Key_End, {}}, {Qt::Key_X, u"x"_s}};
    EXPECT_EQ(pressedKeys(KeyboardBrowsing::takeHeldKeys(typing.list)), expected);
}

TEST(KeyboardBrowsingHoldTest, NoClickThatOpensNothingHoldsTheKeys)
{
    TypingList typing;
    // With Ctrl the click adds to the selection, and opens nothing.
    QTest::mouseClick(typing.list->viewport(), Qt::LeftButton, Qt::ControlModifier, typing.rowCentre(1));
    QTest::keyClicks(typing.list, QStringLiteral("T"));
    EXPECT_TRUE(KeyboardBrowsing::takeHeldKeys(typing.list).isEmpty());
    EXPECT_EQ(typing.clicked, 0);

    // A press that becomes a drag of the row.
    TypingList dragging;
    QWidget* viewport = dragging.list->viewport();
    const QPoint start = dragging.rowCentre(0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Two pixels beyond the distance that starts a drag: with a distance of 10 the move is 12
    // pixels down. The event names the left button as held, without which it would be plain
    // hovering.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2),
                     viewport->mapToGlobal(start), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::keyClicks(dragging.list, QStringLiteral("x"));
    // The press began on a row that opens for typing, so only the move keeps the keys from being
    // held.
    EXPECT_TRUE(KeyboardBrowsing::takeHeldKeys(dragging.list).isEmpty());
}

}  // namespace
