/*
 * Checks how a sidebar selection and a trail of group ids become a board, and how a board becomes
 * cards, paths and a sheet to show. A board is either a container, meaning a project with an
 * optional group, or a flat list of sheets, and the two are told apart through a variant. Expected
 * orders rest on the fixture's tree and dates. Some tests replace items on the fixture's objects;
 * GoogleTest builds a new fixture for the next test, so this does not carry over.
 */
#include "IndexCards.h"

#include "LibraryFixture.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

using ModelFactories::titles;

namespace {

// "container Novel/B | heading | symbol | trail" or "list s1,s2 | …"
std::string describe(const std::optional<IndexCards::Location>& location)
{
    if (!location)
        return "none";
    QString board;
    // A container without a group is the project's top level, written as "top"; the variant's
    // other alternative is the sheet list read below.
    if (const auto* container = std::get_if<CardContainer>(&location->board))
        board = "container " + container->project->title() + "/"
              + (container->group ? container->group->title() : QStringLiteral("top"));
    else
        board = "list " + titles(std::get<QList<SheetInProject>>(location->board)).join(",");
    return QStringList({board, location->title, location->symbol, titles(location->trail).join(",")})
        .join(" | ")
        .toStdString();
}

class IndexCardsTest : public ::testing::Test, protected LibraryFixture {
protected:
    // The expected headings, such as "All Sheets", are English.
    ScopedLocale english{QLocale("en_US")};
};

TEST_F(IndexCardsTest, SelectionAndTrailGiveTheBoard)
{
    const QUuid gone = QUuid::createUuid();
    const auto project = SidebarSelection::project(novel->id());
    const auto library = [](LibraryScope scope) { return std::optional(SidebarSelection::library(scope)); };
    struct Case {
        std::optional<SidebarSelection> selection;
        // Group ids followed downwards from the selected project or group.
        QList<QUuid> trail;
        std::string expected;
    };
    // The trail is followed until an id cannot be resolved to a group. Heading and symbol belong
    // to the selection, not to the last group reached: selecting A with trail B shows B's cards
    // under the heading A. Tags match in any case, so PLOT finds Plot and plot. Tag and recent
    // lists run newest first: Idea (day 7), Closing (6), B1 (4), A1 (2), Opening (1).
    const Case cases[] = {
        {std::nullopt, {}, "none"},
        {project, {}, "container Novel/top | Novel | book | "},
        {project, {groupA->id(), groupB->id()}, "container Novel/B | Novel | book | A,B"},
        // A trail whose last group was deleted shortens; one whose first is gone shows the top level.
        {project, {groupA->id(), gone}, "container Novel/A | Novel | book | A"},
        {project, {gone, groupA->id()}, "container Novel/top | Novel | book | "},
        // Sheets on the path are not followed.
        {project, {opening->id()}, "container Novel/top | Novel | book | "},
        {project, {groupA->id(), a1->id()}, "container Novel/A | Novel | book | A"},
        {SidebarSelection::project(notes->id()), {}, "container Notes/top | Notes | folder | "},
        {SidebarSelection::project(gone), {}, "none"},
        {SidebarSelection::group(groupA->id()), {}, "container Novel/A | A | folder | "},
        {SidebarSelection::group(groupA->id()), {groupB->id()}, "container Novel/B | A | folder | B"},
        {SidebarSelection::group(gone), {}, "none"},
        {SidebarSelection::tag("PLOT"), {}, "list Idea,B1,Opening | PLOT | tag | "},
        {library(LibraryScope::all), {}, "list A1,B1,Closing,Idea,Opening | All Sheets | tray.full | "},
        {library(LibraryScope::recent), {}, "list Idea,Closing,B1,A1,Opening | Recent | clock | "},
        {library(LibraryScope::archived), {}, "none"},
        {library(LibraryScope::trash), {}, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(IndexCards::location(c.selection, c.trail, LibrarySheetLists(*workspace))), c.expected);
        // The cheap answer agrees with the full one.
        EXPECT_EQ(IndexCards::hasLocation(c.selection, *workspace), c.expected != "none") << c.expected;
    }
}

TEST_F(IndexCardsTest, AllSheetsSortByTitleKeepingEqualTitlesInOrder)
{
    const SheetPtr apple = ModelFactories::sheet("apple");
    const SheetPtr banana = ModelFactories::sheet("Banana");
    const SheetPtr appleToo = ModelFactories::sheet("apple");
    novel->setItems({BinderItem(apple), BinderItem(banana)});
    notes->setItems({BinderItem(appleToo)});

    const QList<SheetInProject> all = IndexCards::librarySheets(LibraryScope::all, *workspace);
    // Case is ignored: by character code Banana would come before apple. The two equal titles stay
    // in project order, novel before notes.
    EXPECT_EQ(all, QList<SheetInProject>({{apple, novel}, {appleToo, notes}, {banana, novel}}));
}

TEST_F(IndexCardsTest, RecentKeepsTheFiftyNewest)
{
    QList<BinderItem> many;
    // A title is the number of seconds added to the date, so "50" is newest and "0" is the sheet
    // that drops out of the fifty.
    for (int i = 0; i < 51; ++i) {
        const SheetPtr s = ModelFactories::sheet(QString::number(i));
        s->setLastModifiedDate(day(1).addSecs(i));
        many.append(BinderItem(s));
    }
    novel->setItems(many);
    // Without this, Idea, dated day 7, would be newest and take one of the fifty places.
    notes->setItems({});

    const QList<SheetInProject> recent = IndexCards::librarySheets(LibraryScope::recent, *workspace);
    ASSERT_EQ(recent.size(), 50);
    EXPECT_EQ(recent.first().sheet->title(), "50");
    EXPECT_EQ(recent.last().sheet->title(), "1");
}

TEST_F(IndexCardsTest, TrashListsEveryTrashedSheetNewestFirstArchivedNothing)
{
    // One order runs across the projects: Scrap has day 5, Cut day 3.
    EXPECT_EQ(IndexCards::librarySheets(LibraryScope::trash, *workspace),
              QList<SheetInProject>({{scrap, notes}, {cut, novel}}));
    EXPECT_TRUE(IndexCards::librarySheets(LibraryScope::archived, *workspace).isEmpty());
}

TEST_F(IndexCardsTest, SameInstantKeepsProjectThenBinderOrder)
{
    for (const SheetPtr& s : {opening, a1, b1, idea})
        s->setLastModifiedDate(day(9));
    // Closing keeps day 6 and goes last. The other three tie, and the sort leaves them in the
    // order given, so project and binder order must already be in the list before it is sorted.
    QList<SheetInProject> sheets{{idea, notes}, {opening, novel}, {a1, novel}, {closing, novel}};
    IndexCards::sortByModified(sheets);
    EXPECT_EQ(titles(sheets), QStringList({"Idea", "Opening", "A1", "Closing"}));
}

TEST_F(IndexCardsTest, CardsListOneLevelWithTheirProject)
{
    const QList<CardItem> top = IndexCards::cardItems(CardContainer{novel, nullptr});
    // Group A is one card here; A1 and B inside it are not listed.
    EXPECT_EQ(top, QList<CardItem>({{BinderItem(opening), novel}, {BinderItem(groupA), novel}, {BinderItem(closing), novel}}));
    EXPECT_EQ(IndexCards::cardItems(CardContainer{novel, groupA}),
              QList<CardItem>({{BinderItem(a1), novel}, {BinderItem(groupB), novel}}));
    EXPECT_EQ(IndexCards::cardItems(QList<SheetInProject>{{idea, notes}}), QList<CardItem>({{BinderItem(idea), notes}}));
}

TEST_F(IndexCardsTest, ShownCardsAndGroupPaths)
{
    EXPECT_EQ(IndexCards::shownCards(CardContainer{novel, nullptr}), ShownCards({novel->id(), {}}));
    EXPECT_EQ(IndexCards::shownCards(CardContainer{novel, groupB}), ShownCards({novel->id(), {groupA->id(), groupB->id()}}));
    // A flat list has no single project or group path to name, so there is no value.
    EXPECT_EQ(IndexCards::shownCards(QList<SheetInProject>()), std::nullopt);
    // A group missing from the project has no ancestors.
    EXPECT_EQ(IndexCards::groupIDPath(*groupB, *notes), QList<QUuid>({groupB->id()}));
}

TEST_F(IndexCardsTest, AncestorsSearchAWholeLevelFirst)
{
    // An empty list means found on the top level; nullopt means not found. The two must be told
    // apart.
    EXPECT_EQ(IndexCards::ancestors(opening->id(), novel->items()), QList<GroupPtr>());
    EXPECT_EQ(IndexCards::ancestors(b1->id(), novel->items()), QList<GroupPtr>({groupA, groupB}));
    EXPECT_EQ(IndexCards::ancestors(QUuid::createUuid(), novel->items()), std::nullopt);

    // The same id deep inside the first group and on the top level: the top
    // level wins. Inside groups, the first group's subtree is searched before
    // the next group.
    const SheetPtr twin = ModelFactories::sheet("twin", b1->id());
    EXPECT_EQ(IndexCards::ancestors(b1->id(), {BinderItem(groupA), BinderItem(twin)}), QList<GroupPtr>());
    const GroupPtr other = ModelFactories::group("other");
    other->setChildren({BinderItem(twin)});
    // The twin in "other" lies one group deep and B1 two, in A and then B, yet A's subtree is
    // finished first, so B1's path wins.
    EXPECT_EQ(IndexCards::ancestors(b1->id(), {BinderItem(groupA), BinderItem(other)}), QList<GroupPtr>({groupA, groupB}));
}

TEST_F(IndexCardsTest, SheetToShowOnAContainer)
{
    QHash<QUuid, QUuid> lastEdited{{novel->id(), closing->id()}};
    // The remembered sheet wins even outside the group shown.
    EXPECT_EQ(IndexCards::sheetToShow(CardContainer{novel, groupA}, lastEdited), closing);
    // A trashed sheet does not count: the board's first sheet card.
    lastEdited[novel->id()] = cut->id();
    EXPECT_EQ(IndexCards::sheetToShow(CardContainer{novel, groupA}, lastEdited), a1);
    // A board of groups only: the project's first sheet.
    const GroupPtr onlyGroups = ModelFactories::group("only groups");
    onlyGroups->setChildren({BinderItem(groupB)});
    novel->setItems({BinderItem(onlyGroups), BinderItem(opening)});
    // Groups are entered in binder order, so B1 inside the nested groups comes before Opening,
    // which follows them on the top level.
    EXPECT_EQ(IndexCards::sheetToShow(CardContainer{novel, onlyGroups}, {}), b1);
    EXPECT_EQ(IndexCards::sheetToShow(CardContainer{ModelFactories::project(), nullptr}, {}), nullptr);
}

TEST_F(IndexCardsTest, SheetToShowOnAList)
{
    const QList<SheetInProject> board{{opening, novel}, {idea, notes}};
    EXPECT_EQ(IndexCards::sheetToShow(board, {{novel->id(), idea->id()}}), idea);
    // On a list the remembered sheet must be among those shown: Closing is not, so the first sheet
    // is taken. On a container it need not be.
    EXPECT_EQ(IndexCards::sheetToShow(board, {{novel->id(), closing->id()}}), opening);
    EXPECT_EQ(IndexCards::sheetToShow(QList<SheetInProject>(), {{novel->id(), closing->id()}}), nullptr);
}

}  // namespace
