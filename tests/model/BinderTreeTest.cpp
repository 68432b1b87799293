/*
 * Exercises searching, inserting and removing in a nested binder tree, first on a plain item list,
 * then through a project and a workspace. Each test gets a fresh tree from the fixture. The
 * top-level list is changed in place, while a change deeper down goes to the group that holds the
 * item, so signal spies check which object reports it. Expected sheet lists follow binder order,
 * with a group's contents at the group's place.
 */
#include "ModelFactories.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ModelFactories;

namespace {

// a, outer{b, inner{c, innermost{}}}, sibling{}, d
class BinderTree : public ::testing::Test {
protected:
    SheetPtr a = sheet("a");
    SheetPtr b = sheet("b");
    SheetPtr c = sheet("c");
    SheetPtr d = sheet("d");
    GroupPtr innermost = group("innermost");
    GroupPtr inner = group("inner");
    GroupPtr outer = group("outer");
    GroupPtr sibling = group("sibling");
    QList<BinderItem> items;

    // Filled from the inside out. Groups are shared pointers, so a test that changes inner sees
    // the change through outer and items too.
    void SetUp() override
    {
        inner->setChildren({BinderItem(c), BinderItem(innermost)});
        outer->setChildren({BinderItem(b), BinderItem(inner)});
        items = {BinderItem(a), BinderItem(outer), BinderItem(sibling), BinderItem(d)};
    }
};

TEST_F(BinderTree, InsertAfterPrefersTheTopLevelMatch)
{
    // The same id inside a group and at the top level.
    const SheetPtr twin = sheet("twin of d", d->id());
    outer->appendChild(BinderItem(twin));
    QSignalSpy outerChanged(outer.get(), &GroupRef::childrenChanged);

    // outer comes before d, so a plain depth-first search would meet the twin first. The top level
    // has to be searched before any group is entered, and the silent spy shows that outer was left
    // alone.
    EXPECT_TRUE(insertItemAfter(BinderItem(sheet("new")), d->id(), items));
    EXPECT_EQ(titles(items), QStringList({"a", "outer", "sibling", "d", "new"}));
    EXPECT_EQ(titles(outer->children()), QStringList({"b", "inner", "twin of d"}));
    EXPECT_EQ(outerChanged.count(), 0);
}

TEST_F(BinderTree, InsertAfterANestedSiblingChangesItsGroup)
{
    QSignalSpy innerChanged(inner.get(), &GroupRef::childrenChanged);
    EXPECT_TRUE(insertItemAfter(BinderItem(sheet("new")), c->id(), items));
    EXPECT_EQ(titles(inner->children()), QStringList({"c", "new", "innermost"}));
    // One insertion gives exactly one signal, from the group that holds the sibling.
    EXPECT_EQ(innerChanged.count(), 1);
}

TEST_F(BinderTree, InsertAfterAnUnknownIdChangesNothing)
{
    EXPECT_FALSE(insertItemAfter(BinderItem(sheet("new")), QUuid::createUuid(), items));
    EXPECT_EQ(titles(items), QStringList({"a", "outer", "sibling", "d"}));
    // The order is depth first: b and c, inside outer, come between a and d.
    EXPECT_EQ(sheetsInItems(items), QList<SheetPtr>({a, b, c, d}));
}

TEST_F(BinderTree, RemovingAGroupTakesItsSubtreeAndKeepsSiblingOrder)
{
    const std::optional<BinderItem> removed = removeBinderItem(outer->id(), items);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->group(), outer);
    // The removed group keeps its children, so the subtree can be put back elsewhere as a whole.
    EXPECT_EQ(titles(outer->children()), QStringList({"b", "inner"}));
    EXPECT_EQ(sheetsInItems({*removed}), QList<SheetPtr>({b, c}));
    EXPECT_EQ(titles(items), QStringList({"a", "sibling", "d"}));
}

TEST_F(BinderTree, RemovingFindsNestedItemsAndReportsUnknownIds)
{
    EXPECT_TRUE(removeItemWithID(c->id(), items));
    EXPECT_EQ(titles(inner->children()), QStringList({"innermost"}));
    // The id is gone after the first removal, so the second reports false.
    EXPECT_FALSE(removeItemWithID(c->id(), items));
    EXPECT_EQ(removeBinderItem(QUuid::createUuid(), items), std::nullopt);
    EXPECT_EQ(titles(items), QStringList({"a", "outer", "sibling", "d"}));
}

TEST_F(BinderTree, ProjectRemovesFromItsOwnTree)
{
    const ProjectPtr p = project(items);
    QSignalSpy itemsChanged(p.get(), &ProjectDoc::itemsChanged);

    EXPECT_EQ(p->removeItem(b->id()), BinderItem(b));
    EXPECT_EQ(itemsChanged.count(), 0);  // only the group's children changed
    // sibling stands at the top level, so this removal changes the project's own list and gives
    // its first signal.
    EXPECT_EQ(p->removeItem(sibling->id()), BinderItem(sibling));
    EXPECT_EQ(itemsChanged.count(), 1);
    EXPECT_EQ(titles(p->items()), QStringList({"a", "outer", "d"}));
    EXPECT_EQ(p->removeItem(QUuid::createUuid()), std::nullopt);
}

TEST_F(BinderTree, ContainsGroupIsTrueForItselfAndEveryDepthBelow)
{
    // A group counts as containing itself. The relation runs downwards only, so inner does not
    // contain outer.
    EXPECT_TRUE(outer->containsGroup(*outer));
    EXPECT_TRUE(outer->containsGroup(*inner));
    EXPECT_TRUE(outer->containsGroup(*innermost));
    EXPECT_FALSE(outer->containsGroup(*sibling));
    EXPECT_FALSE(inner->containsGroup(*outer));
}

TEST_F(BinderTree, WorkspaceFindsSheetsAndTheirProjects)
{
    const SheetPtr trashed = sheet("trashed");
    const SheetPtr e = sheet("e");
    const ProjectPtr first = project(items);
    // Trashed sheets are kept apart from the items, which is why the two kinds of lookup below
    // treat them differently.
    first->setTrash({trashed});
    const ProjectPtr second = project({BinderItem(e)});
    const WorkspacePtr workspace = Workspace::create("/library");
    workspace->setProjects({first, second});

    // Library order, then binder order, whatever order the ids come in;
    // trashed and unknown ids are skipped.
    const QSet<QUuid> ids{e->id(), trashed->id(), c->id(), a->id(), QUuid::createUuid()};
    const QList<SheetInProject> found = workspace->sheetsWithIDs(ids);
    EXPECT_EQ(titles(found), QStringList({"a", "c", "e"}));
    EXPECT_EQ(found.last().project, second);

    // Unlike sheetsWithIDs, this lookup also finds a sheet in the trash.
    EXPECT_EQ(workspace->projectContainingSheet(trashed->id()), first);
    EXPECT_EQ(workspace->projectContainingSheet(e->id()), second);
    // Sheet and group lookups do not mix: the id of a group finds no sheet here, and the id of a
    // sheet finds no group below.
    EXPECT_EQ(workspace->projectContainingSheet(outer->id()), nullptr);
    EXPECT_EQ(workspace->projectContainingGroup(innermost->id()), first);
    EXPECT_EQ(workspace->projectContainingGroup(e->id()), nullptr);
}

}  // namespace
