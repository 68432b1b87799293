/*
 * Pins down the identity of a binder item: equality and both hash functions depend on the id
 * alone, and copies point to the same object.
 */
#include "ModelFactories.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace ModelFactories;

namespace {

TEST(BinderItem, SheetAndGroupWithOneIdAreEqualAndHashAlike)
{
    const QUuid id = QUuid::createUuid();
    const BinderItem asSheet(sheet("S", id));
    const BinderItem asGroup(group("G", id));
    EXPECT_EQ(asSheet, asGroup);
    EXPECT_EQ(qHash(asSheet), qHash(asGroup));
    EXPECT_EQ(std::hash<BinderItem>()(asSheet), std::hash<BinderItem>()(asGroup));
    // Both set types must keep one item, which needs equality and hash to agree.
    EXPECT_EQ(QSet<BinderItem>({asSheet, asGroup}).size(), 1);
    EXPECT_EQ(std::unordered_set<BinderItem>({asSheet, asGroup}).size(), 1u);
    EXPECT_NE(asSheet, BinderItem(sheet("S")));
}

TEST(BinderItem, CopiesShareTheObject)
{
    const BinderItem item(sheet("Before"));
    const BinderItem copy = item;
    // The copy is const, but the sheet it points to can still be changed.
    copy.sheet()->setTitle("After");
    EXPECT_EQ(item.sheet()->title(), "After");
    EXPECT_TRUE(item.isSheet());
    EXPECT_FALSE(item.isGroup());
    EXPECT_EQ(item.group(), nullptr);
}

}  // namespace
