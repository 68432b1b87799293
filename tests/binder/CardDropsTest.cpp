/*
 * Checks how cards are dragged and dropped on a board: which zone of a card a position falls in,
 * what a drag carries and where dropped items end up. CardDrops::payload packs the ids and
 * droppedIDs takes them out again; dropOnCard and appendToBoard move the items and report what to
 * select and which sheets failed. The test of moves is one chain, in which a drop starts from the
 * order that the one before it left.
 */
#include "CardDrops.h"
#include "../workspace/LibraryFixture.h"
#include "ModelFactories.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using Placement = IndexCards::DropPlacement;

TEST(CardDropZonesTest, SheetsSplitInHalvesGroupsKeepTheirMiddle)
{
    struct Case {
        bool isGroup;
        double percent;
        Placement expected;
    };
    // Both edges of a group's middle belong to it: 25 and 75 are into. A sheet has a single
    // border, and 50 already counts as after. Positions off the card go to the nearer end, as with
    // -3 and 104.
    const Case cases[] = {
        {false, 49, Placement::before}, {false, 50, Placement::after}, {false, -3, Placement::before},
        {false, 104, Placement::after}, {true, 24, Placement::before},  {true, 25, Placement::into},
        {true, 75, Placement::into},    {true, 76, Placement::after},   {true, -1, Placement::before},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardDrops::placement(c.isGroup, 240 * c.percent / 100, 240), c.expected) << c.percent;
}

class CardDropsTest : public LibraryFixture {
protected:
    // Declaration order matters: novel must exist before things are added to it, and the order of
    // the additions gives the starting order A, B, Part, C.
    ProjectPtr novel = addProject(u"Novel"_qs);
    ProjectPtr other = addProject(u"Other"_qs);
    SheetPtr a = addSheet(novel, u"A"_qs);
    SheetPtr b = addSheet(novel, u"B"_qs);
    GroupPtr part = appendGroup(u"Part"_qs);
    SheetPtr c = addSheet(novel, u"C"_qs);
    SheetPtr elsewhere = addSheet(other, u"Elsewhere"_qs);

    GroupPtr appendGroup(const QString& title)
    {
        GroupPtr group = ModelFactories::group(title);
        novel->appendItem(BinderItem(group));
        return group;
    }
    CardBoard board() const { return CardContainer{novel, nullptr}; }
    CardItem card(const SheetPtr& sheet) const { return {BinderItem(sheet), novel}; }
    // Lists the top level alone, so a sheet moved into Part drops out of it.
    QStringList order() const
    {
        QStringList titles;
        for (const BinderItem& item : novel->items())
            titles.append(item.title());
        return titles;
    }
    QSet<QUuid> set(const QList<QUuid>& ids) const { return {ids.begin(), ids.end()}; }
};

TEST_F(CardDropsTest, DragsCarryTheSelectedCardsInBoardOrder)
{
    const QList<CardItem> cards = IndexCards::cardItems(board());
    const QUuid offBoard = QUuid::createUuid();
    const QSet<QUuid> selected{c->id(), a->id(), offBoard};
    // The payload follows board order, whichever card is dragged, so A comes before C. The unknown
    // id isn't carried, but badgeCount works from the selection alone and still counts it, giving
    // 3.
    const BinderDragItem payload = CardDrops::payload(cards, selected, card(c));
    EXPECT_EQ(CardDrops::droppedIDs(payload), (QList<QUuid>{a->id(), c->id()}));
    EXPECT_EQ(CardDrops::badgeCount(selected, c->id()), 3);
    // B isn't in the selection, so it is dragged alone and the selected cards stay behind.
    const BinderDragItem alone = CardDrops::payload(cards, selected, card(b));
    EXPECT_EQ(CardDrops::droppedIDs(alone), QList<QUuid>{b->id()});
    ASSERT_TRUE(alone.others);
    EXPECT_TRUE(alone.others->empty());
    EXPECT_EQ(CardDrops::badgeCount(selected, b->id()), 1);
    EXPECT_TRUE(CardDrops::droppedIDs(std::nullopt).isEmpty());
}

TEST_F(CardDropsTest, DropsMoveAndSelect)
{
    // After the last card: the end of the container.
    CardDrops::Result result =
        CardDrops::dropOnCard({a->id()}, card(c), Placement::after, board(), *workspace, {});
    EXPECT_EQ(order(), (QStringList{"B", "Part", "C", "A"}));
    EXPECT_EQ(result.select, set({a->id()}));
    EXPECT_TRUE(takeSave(novel));

    // Before a card, several together.
    result = CardDrops::dropOnCard({c->id(), a->id()}, card(b), Placement::before, board(), *workspace, {});
    EXPECT_EQ(order(), (QStringList{"C", "A", "B", "Part"}));
    EXPECT_EQ(result.select, set({a->id(), c->id()}));

    // On its own halves: nothing moves.
    CardDrops::dropOnCard({a->id()}, card(a), Placement::before, board(), *workspace, {});
    CardDrops::dropOnCard({a->id()}, card(a), Placement::after, board(), *workspace, {});
    EXPECT_EQ(order(), (QStringList{"C", "A", "B", "Part"}));

    // Into a group: the end of its children, the group alone selected.
    result = CardDrops::dropOnCard({b->id()}, {BinderItem(part), novel}, Placement::into, board(), *workspace, {});
    EXPECT_EQ(order(), (QStringList{"C", "A", "Part"}));
    ASSERT_EQ(part->children().size(), 1);
    EXPECT_EQ(result.select, set({part->id()}));

    // A group into itself stays where it is, once.
    CardDrops::dropOnCard({part->id()}, {BinderItem(part), novel}, Placement::into, board(), *workspace, {});
    EXPECT_EQ(order(), (QStringList{"C", "A", "Part"}));

    // The background: the end of the container, across projects too, with
    // the sheet's file; ids naming nothing are skipped.
    QFile file(QDir(other->folderURL()).filePath(u"sheets/Elsewhere.html"_qs));
    // The sheet's text has to be on disk before the move to another project, which carries it
    // along; closing the file writes out what is buffered.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>Far</p>");
    file.close();
    result = CardDrops::appendToBoard({elsewhere->id(), QUuid::createUuid()}, board(), *workspace, {});
    EXPECT_EQ(order(), (QStringList{"C", "A", "Part", "Elsewhere"}));
    EXPECT_TRUE(other->items().isEmpty());
    // The id that names nothing is not reported as a failure.
    EXPECT_TRUE(result.failures.isEmpty());
}

TEST_F(CardDropsTest, ASheetWhoseTextCannotFollowStaysAndIsNamed)
{
    // The sheet's file name leads out of its folder, so it cannot be carried.
    elsewhere->setFileName(u"../project.json"_qs);
    // A sheet that can't be moved stays in its own project and comes back in failures, unlike an
    // unknown id, which is passed over silently.
    const CardDrops::Result result = CardDrops::appendToBoard({elsewhere->id()}, board(), *workspace, {});
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures.front().sheet, elsewhere);
    EXPECT_EQ(other->items().size(), 1);
}

TEST_F(CardDropsTest, ListBoardsAndTheGuideTakeNoDrops)
{
    const CardBoard list = QList<SheetInProject>{{a, novel}};
    // Refusing drops and being read-only are separate answers: a list board refuses them without
    // being read-only, while the guide's board is both.
    EXPECT_FALSE(CardDrops::acceptsDrops(list));
    EXPECT_FALSE(CardDrops::isReadOnly(list));
    EXPECT_TRUE(CardDrops::acceptsDrops(board()));
    // A drop on a list board's card places nothing.
    EXPECT_FALSE(CardDrops::dropOnCard({b->id()}, card(a), Placement::before, list, *workspace, {}).moved);
    EXPECT_FALSE(CardDrops::appendToBoard({b->id()}, list, *workspace, {}).moved);
    // The flag sits on the project, so the same board that accepted drops above now refuses them.
    novel->setIsReadOnlyGuide(true);
    EXPECT_FALSE(CardDrops::acceptsDrops(board()));
    EXPECT_TRUE(CardDrops::isReadOnly(board()));
    EXPECT_FALSE(CardDrops::appendToBoard({}, board(), *workspace, {}).moved);
}

}  // namespace
