/*
 * Checks the questions that can be put to a project and a workspace: lists of sheets and groups,
 * look-ups by id, tag counts and colours, and whether a project is the guide. The fixture builds
 * one small tree with a trashed sheet, and the tests rearrange it where a case needs another
 * order. Much rests on that order, as the first match in a depth-first walk decides which twin is
 * found and which spelling of a tag is shown.
 */
#include "ModelFactories.h"
#include "SheetCounts.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

using namespace ModelFactories;

namespace {

SheetPtr tagged(const QString& title, const QStringList& tags)
{
    SheetPtr s = sheet(title);
    s->setTags(tags);
    return s;
}

// s1, g1{s2, g2{s3}}, s4, with t only in the trash.
class ModelQueries : public ::testing::Test {
protected:
    // The tag is spelt "Plot" here, "plot" on s3, and "Plot" again on the trashed t. Ignoring case
    // gives two uses; a count of three would mean that the trash was included.
    SheetPtr s1 = tagged("s1", {"Plot"});
    SheetPtr s2 = sheet("s2");
    SheetPtr s3 = tagged("s3", {"plot"});
    SheetPtr s4 = sheet("s4");
    SheetPtr t = tagged("t", {"Plot", "Trashed"});
    GroupPtr g2 = group("g2");
    GroupPtr g1 = group("g1");
    ProjectPtr p;
    WorkspacePtr workspace = Workspace::create("/library");

    void SetUp() override
    {
        g2->setChildren({BinderItem(s3)});
        g1->setChildren({BinderItem(s2), BinderItem(g2)});
        p = project({BinderItem(s1), BinderItem(g1), BinderItem(s4)});
        p->setTrash({t});
        workspace->setProjects({p});
    }
};

TEST_F(ModelQueries, SheetsDepthFirstGroupsPreOrderTrashLeftOut)
{
    EXPECT_EQ(titles(p->allSheets()), QStringList({"s1", "s2", "s3", "s4"}));
    EXPECT_EQ(titles(p->allGroups()), QStringList({"g1", "g2"}));
    // Only direct children are listed: s3 is missing because it sits one level down in g2.
    EXPECT_EQ(titles(g1->childSheets()), QStringList({"s2"}));
    EXPECT_EQ(titles(g1->subgroups()), QStringList({"g2"}));

    // An empty group adds nothing to the sheets and itself to the groups,
    // right after its parent.
    const GroupPtr empty = group("empty");
    g2->setChildren({BinderItem(empty), BinderItem(s3)});
    EXPECT_EQ(titles(p->allSheets()), QStringList({"s1", "s2", "s3", "s4"}));
    EXPECT_EQ(titles(p->allGroups()), QStringList({"g1", "g2", "empty"}));
}

TEST_F(ModelQueries, LookUpByIdKeepsSheetsGroupsAndTrashApart)
{
    EXPECT_EQ(p->sheet(s3->id()), s3);
    // Unlike allSheets, the look-up by id reaches into the trash.
    EXPECT_EQ(p->sheet(t->id()), t);
    EXPECT_EQ(p->group(g2->id()), g2);
    // An id of the other kind gives null, not an object of the wrong type.
    EXPECT_EQ(p->group(s1->id()), nullptr);
    EXPECT_EQ(p->sheet(g1->id()), nullptr);
    EXPECT_EQ(p->sheet(QUuid::createUuid()), nullptr);
    EXPECT_EQ(workspace->project(p->id()), p);
    EXPECT_EQ(workspace->project(QUuid::createUuid()), nullptr);

    // A sheet in the tree wins over a trashed one with the same id.
    const SheetPtr twin = sheet("twin in trash", s4->id());
    p->setTrash({twin});
    EXPECT_EQ(p->sheet(s4->id()), s4);
}

TEST_F(ModelQueries, LookUpByIdFindsTheFirstTheListsName)
{
    // Twins of one id: the look-ups walk the tree in place and must still
    // answer with the one the lists name first.
    const SheetPtr deepTwin = sheet("s4 twin deep", s4->id());
    g2->appendChild(BinderItem(deepTwin));
    const GroupPtr groupTwin = group("g2 twin", g2->id());
    const GroupPtr earlyTwin = group("g1 twin", g1->id());
    // Walked depth first, this gives the sheets s1, s2, s3, "s4 twin deep", s4 and the groups "g1
    // twin", g1, g2, "g2 twin". The deep twin comes before s4 although it is nested, because g1
    // stands ahead of s4.
    p->setItems({BinderItem(earlyTwin), BinderItem(s1), BinderItem(g1), BinderItem(groupTwin), BinderItem(s4)});
    struct Case {
        QUuid id;
        QString sheet;
        QString group;
    };
    const Case cases[] = {
        {s4->id(), "s4 twin deep", ""},
        {s3->id(), "s3", ""},
        {g2->id(), "", "g2"},
        {g1->id(), "", "g1 twin"},
        {t->id(), "t", ""},
    };
    for (const Case& c : cases) {
        const SheetPtr found = p->sheet(c.id);
        const GroupPtr foundGroup = p->group(c.id);
        // Null becomes an empty title, so an empty string in a case means that nothing is found.
        EXPECT_EQ(found ? found->title() : QString(), c.sheet);
        EXPECT_EQ(foundGroup ? foundGroup->title() : QString(), c.group);
        const QList<SheetPtr> all = p->allSheets();
        const auto first = std::find_if(all.begin(), all.end(), [&](const SheetPtr& s) { return s->id() == c.id; });
        // The trashed sheet and the group ids are not in allSheets, so for them there is no first
        // entry to compare with.
        if (first != all.end())
            EXPECT_EQ(found, *first);
    }
    EXPECT_TRUE(workspace->sheetsWithIDs({}).isEmpty());
    // This lists all the sheets with the id, while sheet() stops at the first.
    EXPECT_EQ(titles(workspace->sheetsWithIDs({s4->id()})), QStringList({"s4 twin deep", "s4"}));
}

TEST_F(ModelQueries, MoreSheetsThanCountsTheTreesSheetsOnly)
{
    // Four sheets in the tree, nested ones included; the trashed one is not counted.
    for (const qsizetype count : {0, 3})
        EXPECT_TRUE(holdsMoreSheetsThan(p->items(), count)) << count;
    // The comparison is strict: four sheets are not more than four.
    for (const qsizetype count : {4, 5})
        EXPECT_FALSE(holdsMoreSheetsThan(p->items(), count)) << count;
    // g2 holds just s3, and the group itself does not count as a sheet.
    EXPECT_FALSE(holdsMoreSheetsThan({BinderItem(g2)}, 1));
    EXPECT_FALSE(holdsMoreSheetsThan({}, 0));
}

TEST_F(ModelQueries, TrashedSheetsCarryNoTags)
{
    EXPECT_EQ(titles(workspace->sheetsWithTag("trashed")), QStringList());
    // The tag "Trashed" is not listed at all, and the trashed sheet's "Plot" does not raise the
    // count above the two from s1 and s3.
    EXPECT_EQ(workspace->allTags(), QList<TagUse>({{"Plot", 2}}));
}

TEST_F(ModelQueries, TagsKeepTheFirstSpellingMetInLibraryOrder)
{
    EXPECT_EQ(workspace->allTags(), QList<TagUse>({{"Plot", 2}}));
    // With g1 in front, s3 is met before s1, so its spelling "plot" now names the tag. The count
    // stays the same.
    p->setItems({BinderItem(g1), BinderItem(s1)});
    EXPECT_EQ(workspace->allTags(), QList<TagUse>({{"plot", 2}}));

    // The next project's uses add to the count.
    workspace->appendProject(project({BinderItem(tagged("other", {"PLOT"}))}));
    // "PLOT" in the second project joins the tag already met and does not change its spelling.
    EXPECT_EQ(workspace->allTags(), QList<TagUse>({{"plot", 3}}));
}

TEST_F(ModelQueries, TagsSortByLocalizedNameIgnoringCase)
{
    // The sorting follows the locale, so it is fixed here to keep the expected order the same on
    // any machine.
    const ScopedLocale english(QLocale("en_US"));
    const QString precomposed = QString::fromUtf8("Caf\u00e9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    p->setItems({BinderItem(tagged("a", {"beta", "Alpha", precomposed})), BinderItem(tagged("b", {"alpha", decomposed}))});
    // "Alpha" and "alpha" fall together as one tag with two uses, and so do the two forms of the
    // accented word, which differ in case as well. Sorting by code points would put the capital C
    // ahead of "beta".
    EXPECT_EQ(workspace->allTags(), QList<TagUse>({{"Alpha", 2}, {"beta", 1}, {precomposed, 2}}));
}

TEST_F(ModelQueries, SheetsWithTagIgnoreCaseAndListEachSheetOnce)
{
    // Both tags match "PLOT" once case is ignored, yet s3 must be listed a single time.
    s3->setTags({"plot", "Plot"});
    EXPECT_EQ(titles(workspace->sheetsWithTag("PLOT")), QStringList({"s1", "s3"}));
    EXPECT_EQ(workspace->sheetsWithTag("PLOT").last().project, p);
    // A tag has to match as a whole; the beginning of one finds nothing.
    EXPECT_EQ(titles(workspace->sheetsWithTag("Plo")), QStringList());
}

TEST_F(ModelQueries, TagColoursAreLookedUpByTheLowerCasedName)
{
    workspace->setTagColors({{"plot", "red"}, {"Mood", "blue"}});
    // The name asked for is lowered to "plot" before the look-up, so any mix of capitals finds the
    // colour.
    EXPECT_EQ(workspace->tagColor("Plot"), "red");
    EXPECT_EQ(workspace->tagColor("PLOT"), "red");
    // Keys are stored lower-cased: one with capitals is never found.
    EXPECT_EQ(workspace->tagColor("Mood"), std::nullopt);
    EXPECT_EQ(workspace->tagColor("mood"), std::nullopt);
}

TEST(ModelQueriesEmpty, EmptyLibraryHasNoTags)
{
    const WorkspacePtr workspace = Workspace::create("/library");
    EXPECT_TRUE(workspace->allTags().isEmpty());
    EXPECT_TRUE(workspace->sheetsWithTag("plot").isEmpty());
}

TEST(ProjectGuide, FlagOrIconWithDescription)
{
    struct Case {
        bool flag;
        std::optional<QString> icon;
        QString description;
        bool guide;
    };
    const QString guideText = "Your guide to Tarnwicket";
    // The flag alone is enough, whatever the icon and description say. Without it both must fit:
    // the right icon with another description fails, as does the right description with another
    // icon or none. The lower-case text in the last case shows that case counts.
    const Case cases[] = {
        {true, std::nullopt, "", true},
        {false, "books.vertical", guideText, true},
        {false, "books.vertical", "My novel", false},
        {false, "doc", guideText, false},
        {false, std::nullopt, guideText, false},
        {false, "books.vertical", guideText.toLower(), false},
    };
    for (const Case& c : cases) {
        const ProjectPtr p = project();
        p->setIsReadOnlyGuide(c.flag);
        p->setIconName(c.icon);
        p->setProjectDescription(c.description);
        EXPECT_EQ(p->isGuide(), c.guide) << c.icon.value_or("none").toStdString() << " " << c.description.toStdString();
    }
}

}  // namespace
