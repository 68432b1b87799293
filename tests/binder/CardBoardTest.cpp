/*
 * Checks the parts a card board is made of: the grid that places cards, the text and marks on a
 * card's face, the board's bar, synopsis clean-up and the timed read-only hint. Grid tests work on
 * plain numbers, with 20 units of margin at each side and 18 between cards. Face tests change the
 * fixture's sheets, groups or workspace and then build the content anew. The hint runs on a manual
 * clock, so its five seconds pass without waiting.
 */
#include "BoardGeometry.h"
#include "CardBoardBar.h"
#include "CardFaceContent.h"
#include "CardSynopsis.h"
#include "Clock.h"
#include "LibraryFixture.h"
#include "ManualClockScheduler.h"
#include "ProjectColor.h"
#include "ReadOnlyHintTimer.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

TEST(BoardGeometryTest, ColumnsAndCardSizesFollowTheWidth)
{
    struct Case {
        double boardWidth;
        double cardWidth;
        int columns;
        double width;
    };
    // Columns are the whole number of times a card and its gap fit: at 538, (538 − 40 + 18) / (240
    // + 18) = 2, at 537 just under 2. The rest is shared out, up to 1.35 times the asked width: at
    // 795 two columns would be 368.5 wide and stop at 324, while at 1000 three get (1000 − 40 −
    // 36) / 3 = 308.
    const Case cases[] = {
        {537, 240, 1, 324},  // the growth limit
        {538, 240, 2, 240},  {795, 240, 2, 324}, {796, 240, 3, 240},
        {1000, 240, 3, 308}, {1400, 420, 3, (1400 - 40 - 36) / 3.0},
        {0, 240, 1, 1},  // before the first measurement
    };
    for (const Case& c : cases) {
        const BoardGeometry geometry{.boardWidth = c.boardWidth, .cardWidth = c.cardWidth};
        EXPECT_EQ(geometry.columnCount(), c.columns) << c.boardWidth;
        EXPECT_NEAR(geometry.fittedCardWidth(), c.width, 0.005) << c.boardWidth;
    }
    // Height is 0.62 of the fitted width: 324 gives 200.88 and 308 gives 190.96.
    EXPECT_NEAR((BoardGeometry{.boardWidth = 537}.cardHeight()), 200.88, 1e-9);
    EXPECT_NEAR((BoardGeometry{.boardWidth = 1000}.cardHeight()), 190.96, 1e-9);
    EXPECT_NEAR((BoardGeometry{.boardWidth = 1400, .cardWidth = 420}.fittedCardWidth()), 441.33, 0.005);
}

TEST(BoardGeometryTest, AStoredWidthOutsideTheSliderStillGivesCards)
{
    // NaN fails ordinary comparisons, so simple bounds may let it through, and a quotient from
    // 1e308 is too big for an int. Both must be dealt with before the column count becomes a whole
    // number.
    const double widths[] = {std::numeric_limits<double>::quiet_NaN(), -18, 1e308,
                             std::numeric_limits<double>::infinity(), 0};
    for (const double boardWidth : {0.0, 800.0, 1e308})
        for (const double cardWidth : widths) {
            const BoardGeometry geometry{.boardWidth = boardWidth, .cardWidth = cardWidth};
            EXPECT_GE(geometry.columnCount(), 1) << cardWidth;
            EXPECT_GE(geometry.fittedCardWidth(), 1) << cardWidth;
            EXPECT_TRUE(std::isfinite(geometry.fittedCardWidth())) << cardWidth;
        }
}

TEST(BoardGeometryTest, OnlyRowsMeetingTheViewportAndOneEitherSide)
{
    // Three columns of 308 × 190.96; a row and its gap are 208.96 high.
    const BoardGeometry geometry{.boardWidth = 1000};
    // The range is half open and counts cards, three to a row. Row 1 ends at 419.92 and meets the
    // view; row 2 starts at 437.92 and is the one extra.
    auto range = geometry.cardsMeeting(0, 400, 100);
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.end, 9);  // rows 0–1 in view, row 2 below
    // This offset is the exact top of row 10. Row 12 is the extra one below, so the end is 13 × 3
    // = 39.
    range = geometry.cardsMeeting(20 + 10 * 208.96, 400, 100);
    EXPECT_EQ(range.first, 27);  // row 9 above rows 10–11
    EXPECT_EQ(range.end, 39);
    // Scrolled far past seven cards, the range falls back to the last row and the one above it,
    // cut at the number of cards.
    range = geometry.cardsMeeting(1e6, 400, 7);
    EXPECT_EQ(range.first, 3);
    EXPECT_EQ(range.end, 7);
    EXPECT_EQ(geometry.cardsMeeting(0, 400, 0).end, 0);
}

TEST(BoardGeometryTest, GapsBelongToTheCardsBesideThem)
{
    const BoardGeometry geometry{.boardWidth = 1000};
    const QRectF first = geometry.cardRect(0);
    const QRectF second = geometry.cardRect(1);
    EXPECT_DOUBLE_EQ(second.left() - first.right(), 18);
    const double y = first.center().y();
    // Card 0 ends at 328 and card 1 starts at 346, so the 18 between them split at 337: cardAreaAt
    // gives each half to the nearer card, while cardAt answers -1 in the gap.
    EXPECT_EQ(geometry.cardAreaAt({first.right() + 8.9, y}, 7), 0);
    EXPECT_EQ(geometry.cardAreaAt({first.right() + 9.1, y}, 7), 1);
    EXPECT_EQ(geometry.cardAt({first.right() + 4, y}, 7), -1);
    EXPECT_EQ(geometry.cardAt({second.center()}, 7), 1);
    // A point at 5 is 15 left of the first card, more than the half gap of 9.
    EXPECT_EQ(geometry.cardAreaAt({5, y}, 7), -1);
    EXPECT_EQ(geometry.cardAreaAt({first.center().x(), geometry.cardRect(6).bottom() + 100}, 7), -1);
    // Seven cards put one in the third row, so its third place is empty and belongs to no card.
    EXPECT_EQ(geometry.cardAreaAt({geometry.cardRect(2).center().x(), geometry.cardRect(6).center().y()}, 7), -1);
}

// In the fixture's library, group A holds sheet A1 and group B, and B holds one sheet, b1.
class CardFaceTest : public ::testing::Test, protected LibraryFixture {
protected:
    CardFaceContent face(const SheetPtr& sheet, const ProjectPtr& project, bool showsProject = false)
    {
        return CardFaceContent::of({BinderItem(sheet), project}, workspace.get(), showsProject);
    }
    CardFaceContent face(const GroupPtr& group)
    {
        return CardFaceContent::of({BinderItem(group), novel}, workspace.get(), false);
    }
    ScopedLocale english{QLocale("en_US")};
};

TEST_F(CardFaceTest, SheetWithoutAFileIsHeadedByItsTitle)
{
    // No file on disk: the title heads the card and the body is empty.
    CardFaceContent content = face(a1, novel);
    EXPECT_EQ(content.title, "A1");
    EXPECT_EQ(content.body, "");
    EXPECT_EQ(content.bodyStyle, CardFaceContent::BodyStyle::secondary);
    a1->setTitle("");
    EXPECT_EQ(face(a1, novel).title, "Untitled");
    a1->setSynopsis("What happens");
    content = face(a1, novel);
    EXPECT_EQ(content.body, "What happens");
    EXPECT_EQ(content.bodyStyle, CardFaceContent::BodyStyle::primary);
}

TEST_F(CardFaceTest, FooterCountsWordsTagsAndNamesTheProjectOnListBoards)
{
    struct Case {
        qint64 words;
        QStringList tags;
        QStringList chips;
        QString more;
        QString wordText;
    };
    // Two tags at most get a chip and the rest are counted: five tags give two chips and +3.
    const Case cases[] = {
        {0, {}, {}, "", "0 words"},
        {1, {"a", "b"}, {"a", "b"}, "", "1 word"},
        {2, {"a", "b", "c", "d", "e"}, {"a", "b"}, "+3", "2 words"},
        {1234, {"a", "b", "c"}, {"a", "b"}, "+1", "1,234 words"},
    };
    for (const Case& c : cases) {
        a1->setWordCount(c.words);
        a1->setTags(c.tags);
        const CardFaceContent content = face(a1, novel);
        EXPECT_EQ(content.tags, c.chips);
        EXPECT_EQ(content.moreTags, c.more);
        EXPECT_EQ(content.wordCount, c.wordText);
        EXPECT_EQ(content.projectTitle, "");
    }
    EXPECT_EQ(face(a1, novel, true).projectTitle, "Novel");
}

TEST_F(CardFaceTest, FlagsStatusAndTheFirstColouredTagsBand)
{
    novel->setStatuses({StatusDef{"draft", std::nullopt}});
    a1->setStatus("draft");
    a1->setIsFavorite(true);
    a1->setIsReference(true);
    a1->setIsMissing(true);
    // Grey has no colour, so the band comes from Plot, the next tag, and not from Mood. The colour
    // keys are lower case and still match.
    a1->setTags({"Grey", "Plot", "Mood"});
    workspace->setTagColors({{"plot", "red"}, {"mood", "blue"}});
    CardFaceContent content = face(a1, novel);
    EXPECT_TRUE(content.isFavorite && content.isReference && content.isMissing);
    ASSERT_TRUE(content.status);
    EXPECT_EQ(content.status->id, "draft");
    ASSERT_TRUE(content.band);
    EXPECT_EQ(*content.band, ProjectColor::colorForKey(QStringLiteral("red")));
    a1->setStatus("unlisted");
    a1->setTags({"Grey"});
    content = face(a1, novel);
    EXPECT_FALSE(content.status);
    EXPECT_FALSE(content.band);
    a1->setTags({"Plot"});
    // Tag colours come from the workspace, so without one the same tag gives no band.
    EXPECT_FALSE(CardFaceContent::of({BinderItem(a1), novel}, nullptr, false).band);
}

TEST_F(CardFaceTest, GroupCardsListChildrenAndCountTheirSubtree)
{
    a1->setWordCount(3);
    b1->setWordCount(1);
    // The body names direct children, while the counts go down the tree: A1 and the sheet in B
    // make 2 sheets and 3 + 1 = 4 words.
    CardFaceContent content = face(groupA);
    EXPECT_TRUE(content.isGroup);
    EXPECT_EQ(content.title, "A");
    EXPECT_EQ(content.body, QStringLiteral("A1 \u00B7 B"));
    EXPECT_EQ(content.sheetCount, "2 sheets");
    EXPECT_EQ(content.wordCount, "4 words");
    EXPECT_EQ(face(groupB).sheetCount, "1 sheet");
    EXPECT_EQ(face(groupB).wordCount, "1 word");

    // An only child that is an empty group.
    groupB->setChildren({});
    // A still has a child, so its body names B although there are no sheets below.
    groupA->setChildren({BinderItem(groupB)});
    content = face(groupA);
    EXPECT_EQ(content.body, "B");
    EXPECT_EQ(content.sheetCount, "0 sheets");
    EXPECT_EQ(content.wordCount, "0 words");
    content = face(groupB);
    EXPECT_EQ(content.body, "Empty group");
    EXPECT_EQ(content.bodyStyle, CardFaceContent::BodyStyle::tertiary);
    groupB->setSynopsis("Later");
    EXPECT_EQ(face(groupB).body, "Later");
}

TEST_F(CardFaceTest, BarTrailAdditionAndEmptyTexts)
{
    IndexCards::Location location{CardContainer{novel, groupB}, "Novel", "book", {groupA, groupB}};
    // Depth is 0 for the project and 1 for the first group; the last step is where the board
    // already stands and has none.
    const QList<CardBoardBar::TrailStep> steps = CardBoardBar::trailSteps(location);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].title, "Novel");
    EXPECT_EQ(steps[0].depth, 0);
    EXPECT_EQ(steps[1].symbol, "folder");
    EXPECT_EQ(steps[1].depth, 1);
    EXPECT_EQ(steps[2].title, "B");
    EXPECT_FALSE(steps[2].depth);
    location.trail.clear();
    // With no groups the project is itself the last step. EXPECT_FALSE asks whether the optional
    // is empty, so a depth of 0 would fail here.
    EXPECT_FALSE(CardBoardBar::trailSteps(location).front().depth);

    EXPECT_EQ(CardBoardBar::addition(CardContainer{novel, nullptr}), CardBoardBar::Addition::addMenu);
    EXPECT_EQ(CardBoardBar::addition(QList<SheetInProject>{}), CardBoardBar::Addition::none);
    novel->setIsReadOnlyGuide(true);
    EXPECT_EQ(CardBoardBar::addition(CardContainer{novel, groupA}), CardBoardBar::Addition::readOnlyBadge);

    EXPECT_EQ(CardBoardBar::emptyBoard(CardContainer{novel, nullptr}).title, "No Cards");
    EXPECT_EQ(CardBoardBar::emptyBoard(QList<SheetInProject>{}).message,
              "Sheets listed here show up as index cards.");
    EXPECT_EQ(CardTexts::cards(1), "1 card");
    EXPECT_EQ(CardTexts::cards(0), "0 cards");
    EXPECT_EQ(CardBoardBar::readOnlyTitle(),
              "The Getting Started guide is read-only. Its cards can't be moved or changed.");
}

TEST(CardSynopsisTest, LineEndingsAndOuterBlanksAreNormalised)
{
    // The line break inside stays, as a bare LF; those at the ends go with the blanks.
    EXPECT_EQ(CardSynopsis::normalized("  Line one\r\nLine two  "), "Line one\nLine two");
    EXPECT_EQ(CardSynopsis::normalized("\n\t x \r\n"), "x");
    EXPECT_EQ(CardSynopsis::normalized(""), "");
}

TEST(ReadOnlyHintTimerTest, ShowsFiveSecondsFromTheLatestAttempt)
{
    ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    ManualClockScheduler scheduler(clock);
    ScopedScheduler installed(scheduler);
    ReadOnlyHintTimer hint;
    QList<bool> changes;
    QObject::connect(&hint, &ReadOnlyHintTimer::shownChanged, [&changes](bool shown) { changes.append(shown); });
    hint.show();
    scheduler.advance(3s);
    // The second call starts the five seconds again, from 3 s to 8 s, and emits no further signal
    // because the hint is already shown.
    hint.show();
    scheduler.advance(4900ms);
    EXPECT_TRUE(hint.isShown());  // 7.9 s
    scheduler.advance(100ms);
    EXPECT_FALSE(hint.isShown());  // 8 s
    hint.show();
    hint.hide();
    EXPECT_FALSE(hint.isShown());
    // Well past the five seconds of the last show: hiding has already reported false, and nothing
    // may follow.
    scheduler.advance(10s);
    EXPECT_EQ(changes, (QList<bool>{true, false, true, false}));
}

}  // namespace
