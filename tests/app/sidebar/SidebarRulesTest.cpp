/*
 * Checks the sidebar's rules on a small library: when a project's goal ring shows, its progress
 * and colour, what archiving does, where a sheet dropped on a project lands, and what is selected
 * after a tag is renamed or deleted. The selection rules hold no state: they take the tag, the
 * outcome and the old selection and return the new one. The tests therefore pass the name that
 * renameTag returns on to selectionAfterTagRename.
 */
#include "BinderDrops.h"
#include "LibraryFixture.h"
#include "ModelFactories.h"
#include "ProjectColor.h"
#include "SidebarRules.h"
#include "TagOperations.h"

#include <gtest/gtest.h>

namespace {

class SidebarRulesTest : public LibraryFixture {
protected:
    // The base fixture is built before this initializer runs, so addProject can be used here.
    // GoogleTest makes a new fixture object for each test, so no test sees another's changes to
    // the project.
    ProjectPtr novel = addProject(u"Novel"_qs);
};

TEST_F(SidebarRulesTest, GoalRingProgressAndTint)
{
    EXPECT_FALSE(SidebarRules::showsGoalRing(*novel));
    // A goal of 0 counts as no goal.
    novel->setWordCountGoal(0);
    EXPECT_FALSE(SidebarRules::showsGoalRing(*novel));
    novel->setWordCountGoal(1000);
    novel->setColorName(u"teal"_qs);
    EXPECT_TRUE(SidebarRules::showsGoalRing(*novel));
    const SheetPtr sheet = addSheet(novel, u"A"_qs);
    const SheetPtr reference = addSheet(novel, u"Notes"_qs);
    // The reference sheet and the trashed sheet carry 5000 words each. Were either counted against
    // the goal of 1000, the first row would give at least 5 and not 0.
    reference->setIsReference(true);
    reference->setWordCount(5000);
    addTrashedSheet(novel, u"Cut"_qs)->setWordCount(5000);

    struct Row {
        qint64 words;
        double progress;
        bool green;
    };
    // Ten words of 1000 would be 0.01, but the ring shows at least 0.04 once anything is written,
    // while 0 words stay at 0. Past the goal the value is not capped, so 1500 gives 1.5. The tint
    // leaves the project's colour at 1000 words, not at 999.
    for (const Row& row : {Row{0, 0, false}, Row{10, 0.04, false}, Row{500, 0.5, false}, Row{999, 0.999, false},
                           Row{1000, 1.0, true}, Row{1500, 1.5, true}}) {
        sheet->setWordCount(row.words);
        EXPECT_DOUBLE_EQ(SidebarRules::goalProgress(*novel), row.progress) << row.words;
        EXPECT_EQ(SidebarRules::goalTint(*novel),
                  ProjectColor::colorForKey(row.green ? u"green"_qs : u"teal"_qs))
            << row.words;
    }
}

TEST_F(SidebarRulesTest, ArchivingStampsAndSaves)
{
    // Clears the save left over from the setup, so that the one found below comes from archiving.
    takeSave(novel);
    SidebarRules::archiveProject(*novel);
    EXPECT_TRUE(novel->isArchived());
    EXPECT_TRUE(takeSave(novel));
}

TEST_F(SidebarRulesTest, DropsGoToTheTopLevelAndTheGuideRefuses)
{
    const ProjectPtr guide = addProject(u"Guide"_qs);
    guide->setIsReadOnlyGuide(true);
    const GroupPtr part = ModelFactories::group(u"Part"_qs);
    novel->appendItem(BinderItem(part));
    const SheetPtr deep = ModelFactories::sheet(u"Deep"_qs);
    part->setChildren({BinderItem(deep)});
    const SheetPtr a = addSheet(novel, u"A"_qs);

    const BinderDragItem drag{BinderItemKind::sheet, deep->id(), std::nullopt};
    EXPECT_FALSE(BinderDrops::dropInto(drag, guide, {}, *workspace, {}).taken);
    // The refusal has to come before the sheet leaves its old place, or the sheet would be lost
    // from both.
    EXPECT_EQ(part->children().size(), 1);

    const BinderDrops::DropResult result = BinderDrops::dropInto(drag, novel, {}, *workspace, {});
    EXPECT_TRUE(result.taken);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_TRUE(part->children().isEmpty());
    // The sheet is moved out of its group, not copied, and lands after the items already at the
    // top level.
    EXPECT_EQ(novel->items().last().id(), deep->id());
    Q_UNUSED(a);
}

TEST_F(SidebarRulesTest, TheSelectedTagFollowsItsRenameAndLeavesWithItsDeletion)
{
    addSheet(novel, u"A"_qs, {u"plot"_qs});
    addSheet(novel, u"B"_qs, {u"Plot Twist"_qs});
    const auto selected = std::optional(SidebarSelection::tag(u"plot"_qs));

    // The returned name has its outer blanks trimmed, and the selection must use that name, not
    // the typed one.
    const auto twist = renameTag(u"plot"_qs, u"  Twist "_qs, *workspace);
    EXPECT_EQ(SidebarRules::selectionAfterTagRename(u"plot"_qs, twist, selected), SidebarSelection::tag(u"Twist"_qs));
    // Sheet B already has this tag in another case, so the two merge and the spelling already
    // there wins.
    const auto merged = renameTag(u"Twist"_qs, u"PLOT TWIST"_qs, *workspace);
    EXPECT_EQ(SidebarRules::selectionAfterTagRename(u"Twist"_qs, merged, SidebarSelection::tag(u"Twist"_qs)),
              SidebarSelection::tag(u"Plot Twist"_qs));
    // Another row stays; a blank name leaves the tag selected as it was.
    const auto project = std::optional(SidebarSelection::project(novel->id()));
    EXPECT_EQ(SidebarRules::selectionAfterTagRename(u"Plot Twist"_qs, u"x"_qs, project), project);
    const auto blank = renameTag(u"Plot Twist"_qs, u"  "_qs, *workspace);
    EXPECT_EQ(SidebarRules::selectionAfterTagRename(u"Plot Twist"_qs, blank, SidebarSelection::tag(u"Plot Twist"_qs)),
              SidebarSelection::tag(u"Plot Twist"_qs));

    EXPECT_EQ(SidebarRules::selectionAfterTagDelete(u"Plot Twist"_qs, SidebarSelection::tag(u"Plot Twist"_qs)),
              std::nullopt);
    EXPECT_EQ(SidebarRules::selectionAfterTagDelete(u"other"_qs, project), project);
}

}  // namespace
