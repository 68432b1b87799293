/*
 * Checks which tags are suggested for a sheet and how typed tags are added and removed.
 * Suggestions draw on the sheets of every project in the workspace, while a commit or removal
 * changes one sheet. Tags are compared without regard to case throughout.
 */
#include "LibraryFixture.h"
#include "TagEditing.h"

#include <gtest/gtest.h>

namespace {

class TagEditingTest : public LibraryFixture {
protected:
    ProjectPtr novel = addProject(u"Novel"_qs);
    ProjectPtr notes = addProject(u"Notes"_qs);
};

TEST_F(TagEditingTest, SuggestsTheMostUsedTagsTheSheetLacks)
{
    const SheetPtr sheet = addSheet(novel, u"Edited"_qs, {u"Mine"_qs});
    // Plot counts three times across both projects, whatever its case. Six other tags are used
    // once, but the list stops at five entries, so Novel and Zeta drop off its alphabetical end.
    addSheet(novel, u"1"_qs, {u"Plot"_qs, u"mine"_qs, u"Beta"_qs});
    addSheet(novel, u"2"_qs, {u"plot"_qs, u"Alpha"_qs, u"Novel"_qs});
    addSheet(notes, u"3"_qs, {u"Plot"_qs, u"Zeta"_qs, u"Gamma"_qs, u"Delta"_qs});
    addTrashedSheet(notes, u"4"_qs, {u"Trashed"_qs});

    // Plot (3) first, then the ones used once in alphabetical order; "mine"
    // is the sheet's own in another case, "Trashed" lives only in a trash.
    EXPECT_EQ(TagEditing::suggestions(*workspace, *sheet, {}),
              (QStringList{u"Plot"_qs, u"Alpha"_qs, u"Beta"_qs, u"Delta"_qs, u"Gamma"_qs}));
    EXPECT_EQ(TagEditing::suggestionsHeading({}), u"Used in this library"_qs);

    // The typed text is trimmed and may match inside a tag, so " OV " finds Novel, which the
    // unfiltered list had no room for.
    EXPECT_EQ(TagEditing::suggestions(*workspace, *sheet, u" OV "_qs), (QStringList{u"Novel"_qs}));
    EXPECT_EQ(TagEditing::suggestionsHeading(u"ov"_qs), u"Suggestions"_qs);
}

TEST_F(TagEditingTest, CommitTakesTheLibrarySpellingAndNeverAddsTwice)
{
    addSheet(notes, u"Other"_qs, {u"Plot Twist"_qs});
    const SheetPtr sheet = addSheet(novel, u"Edited"_qs);
    takeSave(novel);

    // Blank input returns false; true means the tag is on the sheet afterwards, whether it was
    // added now or before.
    EXPECT_FALSE(TagEditing::commit(u"   "_qs, sheet, novel, *workspace));
    EXPECT_FALSE(takeSave(novel));

    EXPECT_TRUE(TagEditing::commit(u"  two   words  "_qs, sheet, novel, *workspace));
    // The spelling comes from a sheet in the other project.
    EXPECT_TRUE(TagEditing::commit(u"plot twist"_qs, sheet, novel, *workspace));
    EXPECT_EQ(sheet->tags(), (QStringList{u"two words"_qs, u"Plot Twist"_qs}));
    EXPECT_TRUE(takeSave(novel));

    // Already there: the input empties, nothing is written.
    EXPECT_TRUE(TagEditing::commit(u"PLOT TWIST"_qs, sheet, novel, *workspace));
    EXPECT_EQ(sheet->tags().size(), 2);
    EXPECT_FALSE(takeSave(novel));

    TagEditing::remove(u"TWO WORDS"_qs, sheet, novel);
    EXPECT_EQ(sheet->tags(), (QStringList{u"Plot Twist"_qs}));
    EXPECT_EQ(TagEditing::removeTooltip(u"Plot Twist"_qs), u"Remove “Plot Twist”"_qs);
}

}  // namespace
