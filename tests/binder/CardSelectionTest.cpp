/*
 * Drives CardSelection with keys and clicks on a board of seven cards and checks the Outcome it
 * returns. The board, with its cards, columns and selected ids, is passed in by the test, while
 * anchor and cursor live inside the CardSelection object. An Outcome is a request: the board's
 * selection does not change until the test applies it, as the click and press helpers do. Tests
 * may also write board.selected directly, which leaves anchor and cursor where they were.
 */
#include "CardSelection.h"

#include <gtest/gtest.h>

namespace {

using Arrow = CardSelection::Arrow;

// Seven cards in three columns (positions 0–6); card 2 is a group.
class CardSelectionTest : public ::testing::Test {
protected:
    CardSelectionTest()
    {
        for (int i = 0; i < 7; ++i)
            board.cards.append({QUuid::createUuid(), i == 2, false});
        board.columns = 3;
    }

    QUuid id(int position) const { return board.cards[position].id; }
    // Card ids are random, so expectations are written as positions and turned into id sets here;
    // order does not count in the comparison.
    QSet<QUuid> ids(std::initializer_list<int> positions) const
    {
        QSet<QUuid> set;
        for (const int position : positions)
            set.insert(id(position));
        return set;
    }
    // Applies an outcome's selection as the window would.
    CardSelection::Outcome apply(const CardSelection::Outcome& outcome)
    {
        // An unset select leaves the board's selection alone, while a set but empty one clears it,
        // as a background click does.
        if (outcome.select)
            board.selected = *outcome.select;
        return outcome;
    }
    CardSelection::Outcome click(int position, Qt::KeyboardModifiers modifiers = {})
    {
        return apply(selection.click(board, id(position), modifiers));
    }
    CardSelection::Outcome press(Arrow key, Qt::KeyboardModifiers modifiers = {})
    {
        return apply(selection.arrow(board, key, modifiers));
    }

    CardSelection::Board board;
    CardSelection selection;
};

TEST_F(CardSelectionTest, ArrowsMoveThroughTheGrid)
{
    struct Case {
        int cursor;
        Arrow key;
        int columns;
        int expected;
    };
    // Down past the end lands on the last card: from 4 in three columns the target 7 does not
    // exist, so 6 is chosen. Up in the first row, left on card 0 and right on card 6 stay put.
    const Case cases[] = {
        {4, Arrow::down, 3, 6}, {5, Arrow::down, 3, 6}, {6, Arrow::down, 3, 6}, {1, Arrow::up, 3, 1},
        {0, Arrow::left, 3, 0}, {6, Arrow::right, 3, 6}, {4, Arrow::up, 3, 1},  {1, Arrow::down, 2, 3},
        {3, Arrow::right, 3, 4}, {5, Arrow::down, 2, 6},
    };
    for (const Case& c : cases) {
        CardSelection fresh;
        // A new object drops the anchor and cursor of the previous case; the plain click below
        // then replaces the old selection.
        selection = fresh;
        board.columns = c.columns;
        click(c.cursor);
        const CardSelection::Outcome outcome = press(c.key);
        EXPECT_TRUE(outcome.handled);
        EXPECT_EQ(board.selected, ids({c.expected})) << c.cursor << " " << int(c.key);
        EXPECT_EQ(selection.cursor(), id(c.expected));
        EXPECT_EQ(selection.anchor(), id(c.expected));
    }
}

TEST_F(CardSelectionTest, WithNothingSelectedAnyArrowSelectsTheFirstCard)
{
    for (const Arrow key : {Arrow::left, Arrow::right, Arrow::up, Arrow::down}) {
        selection = CardSelection();
        board.selected.clear();
        const CardSelection::Outcome outcome = press(key);
        EXPECT_EQ(board.selected, ids({0}));
        EXPECT_EQ(outcome.scrollTo, id(0));
    }
    // Modifiers other than Ctrl and Shift change nothing.
    EXPECT_EQ(press(Arrow::right, Qt::AltModifier).select, ids({1}));
}

TEST_F(CardSelectionTest, ShiftArrowsAndClicksMakeRanges)
{
    click(1);
    press(Arrow::right, Qt::ShiftModifier);
    press(Arrow::right, Qt::ShiftModifier);
    EXPECT_EQ(board.selected, ids({1, 2, 3}));
    // The cursor walks 3, 2, 1, 0 while the anchor stays on 1, so the range shrinks to one card
    // and then grows on the other side.
    for (int i = 0; i < 3; ++i)
        press(Arrow::left, Qt::ShiftModifier);
    EXPECT_EQ(board.selected, ids({0, 1}));
    EXPECT_EQ(selection.anchor(), id(1));

    click(4, Qt::ControlModifier);  // adds 4 and anchors there
    EXPECT_EQ(board.selected, ids({0, 1, 4}));
    // Ctrl-click on a selected card takes it out yet still moves the anchor to it, which the
    // Shift-click below relies on.
    click(1, Qt::ControlModifier);
    EXPECT_EQ(board.selected, ids({0, 4}));
    click(3, Qt::ShiftModifier);  // from the last Ctrl-clicked card
    EXPECT_EQ(board.selected, ids({1, 2, 3}));
    click(5);
    click(6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(board.selected, ids({5, 6}));
    // Ctrl+Shift adds the range to what is selected: 4–5 joins card 0. Shift alone replaces it, as
    // 1–3 did above.
    board.selected = ids({0});
    click(4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(board.selected, ids({0, 4, 5}));  // the range runs from the anchor, still on 5
}

TEST_F(CardSelectionTest, ShiftClickWithoutAnchorAndBackgroundClicks)
{
    EXPECT_FALSE(click(3, Qt::ShiftModifier).scrollTo);  // clicks never scroll
    EXPECT_EQ(board.selected, ids({3}));
    // Clearing keeps the cursor on 3, so the next arrow goes to 4 instead of starting at the first
    // card.
    apply(selection.clickBackground());
    EXPECT_TRUE(board.selected.isEmpty());
    press(Arrow::right);
    EXPECT_EQ(board.selected, ids({4}));  // on from the cursor card
}

TEST_F(CardSelectionTest, CommandKeysOpenClimbAndSelectAll)
{
    board.trailLength = 0;
    EXPECT_TRUE(press(Arrow::up, Qt::ControlModifier).beep);
    board.trailLength = 2;
    // One step up from a trail of 2 is a trail of 1; with a trail of 0 there is nowhere to climb,
    // hence the beep.
    EXPECT_EQ(press(Arrow::up, Qt::ControlModifier).showTrail, 1);
    EXPECT_FALSE(press(Arrow::left, Qt::ControlModifier).handled);

    board.selected.clear();
    EXPECT_TRUE(press(Arrow::down, Qt::ControlModifier).beep);
    board.selected = ids({2});
    EXPECT_EQ(selection.letter(board, QLatin1Char('o'), Qt::ControlModifier).open, id(2));
    // First means board order: card 2 comes earlier but is a group, so of 3 and 5 the sheet at 3
    // opens.
    board.selected = ids({2, 5, 3});
    EXPECT_EQ(press(Arrow::down, Qt::ControlModifier).open, id(3));  // the first sheet
    board.selected = ids({2});
    board.selected.insert(QUuid::createUuid());  // one card of the board, and an id off it
    EXPECT_EQ(selection.openSelection(board).open, id(2));
    board.cards[0].isGroup = true;
    board.selected = ids({0, 2});  // groups only
    EXPECT_TRUE(selection.openSelection(board).beep);

    click(3);
    const auto before = std::pair(selection.anchor(), selection.cursor());
    const CardSelection::Outcome all = selection.letter(board, QLatin1Char('a'), Qt::ControlModifier);
    EXPECT_EQ(all.select, ids({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::pair(selection.anchor(), selection.cursor()), before);
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier), Qt::KeyboardModifiers()}) {
        EXPECT_FALSE(selection.letter(board, QLatin1Char('a'), modifiers).handled);
        EXPECT_FALSE(selection.letter(board, QLatin1Char('o'), modifiers).handled);
    }
}

TEST_F(CardSelectionTest, ReturnDeleteAndTheSynopsisFieldsKeys)
{
    board.selected = ids({3});
    EXPECT_EQ(selection.returnKey(board).editSynopsis, id(3));
    board.selected = ids({3, 4});
    EXPECT_TRUE(selection.returnKey(board).beep);
    board.selected = {QUuid::createUuid()};
    EXPECT_TRUE(selection.returnKey(board).beep);

    board.cards[4].isGuide = true;
    board.selected = ids({2, 3, 4});
    // Card 2 is selected but absent from the second argument, and the trash set leaves it out; the
    // read-only hint comes along with the deletion, not in its place.
    const CardSelection::Outcome removed = selection.deleteSelection(board, ids({3, 4}));
    EXPECT_TRUE(removed.showReadOnlyHint);
    EXPECT_EQ(removed.trash, ids({3, 4}));

    board.editing = true;
    EXPECT_FALSE(selection.arrow(board, Arrow::right, {}).handled);
    EXPECT_FALSE(selection.returnKey(board).handled);
    EXPECT_FALSE(selection.letter(board, QLatin1Char('a'), Qt::ControlModifier).handled);
    EXPECT_FALSE(selection.deleteSelection(board, ids({3})).handled);
}

TEST_F(CardSelectionTest, ANewBoardCentresItsFirstSelectedCard)
{
    // A QSet has no order, so the first card is found by position: 2 before 5.
    board.selected = ids({5, 2});
    EXPECT_EQ(selection.revealFirstSelected(board), id(2));
    EXPECT_EQ(selection.anchor(), id(2));
    EXPECT_EQ(selection.cursor(), id(2));
    board.selected.clear();
    EXPECT_FALSE(CardSelection().revealFirstSelected(board));
}

TEST_F(CardSelectionTest, OnlyANewScrollTargetScrolls)
{
    click(6);
    // Card 6 is the last, so the arrow stays on it but still asks to scroll, since the click gave
    // no target. The second press has the same target and asks for nothing.
    EXPECT_EQ(press(Arrow::right).scrollTo, id(6));
    EXPECT_FALSE(press(Arrow::right).scrollTo);
}

}  // namespace
