/*
 * Adds, removes, renames, recolours and deletes tags across two projects, and checks the tags, the
 * colours and what gets written. Names are matched without regard to case, and the spelling
 * already used in the library usually wins over the typed one. Sheet changes ask for a save of
 * their own project, while colours belong to the whole workspace and go to a separate tag file.
 * Taking a save or a write uses it up, so each check covers only the steps since the last one.
 */
#include "LibraryFixture.h"
#include "TagOperations.h"

#include <gtest/gtest.h>

namespace {

class TagOperationsTest : public LibraryFixture {
protected:
    ProjectPtr novel = addProject(u"Novel"_qs);
    ProjectPtr stories = addProject(u"Stories"_qs);
};

TEST_F(TagOperationsTest, NormalizesNames)
{
    const QString fortyFive = u"Chapter with a long descriptive tag name xy"_qs + u"zz"_qs;
    ASSERT_EQ(fortyFive.size(), 45);
    // These two tags are the library's spellings that typed names can match: "plot" and the first
    // 40 letters of the long name in capitals.
    addSheet(novel, u"a"_qs, {u"plot"_qs, fortyFive.left(40).toUpper()});
    // Runs of white space, the no-break space and the line separator included, become one space
    // and the ends are trimmed, so "Plot\t  twist\n" gives "Plot twist". A name with nothing left
    // gives no tag. In the last row, matching before cutting would compare 45 characters, find
    // nothing and return the typed letters.
    const struct {
        QString typed;
        std::optional<QString> tag;
    } cases[] = {
        {u"Plot\t  twist\n"_qs, u"Plot twist"_qs},
        {u"one\u00A0two\u2028three"_qs, u"one two three"_qs},
        {u" \t\n"_qs, std::nullopt},
        {u""_qs, std::nullopt},
        {QString(45, u'q'), QString(40, u'q')},
        {u"PLOT"_qs, u"plot"_qs},
        // Cut first, then matched: the library's form of the cut name.
        {fortyFive, fortyFive.left(40).toUpper()},
    };
    for (const auto& test : cases)
        EXPECT_EQ(normalizeTagName(test.typed, *workspace), test.tag) << test.typed.toStdString();
}

TEST_F(TagOperationsTest, AddsTheLibrarysFormOnlyToSheetsWithoutTheTag)
{
    const SheetPtr tagged = addSheet(novel, u"tagged"_qs, {u"Plot"_qs});
    const SheetPtr plain = addSheet(stories, u"plain"_qs, {u"x"_qs});

    addTag(u"plot"_qs, {{tagged, novel}}, *workspace);
    EXPECT_EQ(tagged->tags(), QStringList{u"Plot"_qs});
    EXPECT_FALSE(takeSave(novel));

    // The spelling "Plot" comes from a sheet in the other project, so the lookup covers the whole
    // library. Only the project whose sheet gained the tag is saved.
    addTag(u" plot "_qs, {{tagged, novel}, {plain, stories}}, *workspace);
    EXPECT_EQ(plain->tags(), (QStringList{u"x"_qs, u"Plot"_qs}));
    EXPECT_FALSE(takeSave(novel));
    EXPECT_TRUE(takeSave(stories));

    addTag(u"  "_qs, {{plain, stories}}, *workspace);
    EXPECT_FALSE(takeSave(stories));
}

TEST_F(TagOperationsTest, RemovesEveryCaseVariant)
{
    // One sheet can hold several spellings of a tag, and removing must take all three, not stop at
    // the first.
    const SheetPtr tagged = addSheet(novel, u"tagged"_qs, {u"Plot"_qs, u"x"_qs, u"PLOT"_qs, u"plot"_qs});
    const SheetPtr untagged = addSheet(stories, u"untagged"_qs, {u"x"_qs});

    removeTag(u"pLoT"_qs, {{tagged, novel}, {untagged, stories}});

    EXPECT_EQ(tagged->tags(), QStringList{u"x"_qs});
    EXPECT_TRUE(takeSave(novel));
    EXPECT_FALSE(takeSave(stories));
}

TEST_F(TagOperationsTest, WritesTheTagFileOnlyWhenAColourChanges)
{
    // No colour was set, so clearing it isn't a change and nothing is written.
    setTagColor(std::nullopt, u"Plot"_qs, *workspace);
    EXPECT_FALSE(takeTagFileWrite());

    setTagColor(u"blue"_qs, u"Plot"_qs, *workspace);
    // Colours are keyed by the name in small letters, which is why "PLOT" below finds the same
    // entry.
    EXPECT_EQ(workspace->tagColors(), (QMap<QString, QString>{{u"plot"_qs, u"blue"_qs}}));
    EXPECT_TRUE(takeTagFileWrite());

    setTagColor(u"blue"_qs, u"PLOT"_qs, *workspace);
    EXPECT_FALSE(takeTagFileWrite());

    setTagColor(std::nullopt, u"plot"_qs, *workspace);
    EXPECT_TRUE(workspace->tagColors().isEmpty());
    EXPECT_TRUE(takeTagFileWrite());
}

TEST_F(TagOperationsTest, RenamingMovesTheTagOnEverySheetTrashIncluded)
{
    // This sheet has both the old tag and the new one, so a plain replacement would leave "Twist"
    // on it twice.
    const SheetPtr both = addSheet(novel, u"both"_qs, {u"Twist"_qs, u"old"_qs, u"x"_qs});
    const SheetPtr onlyOld = addSheet(novel, u"only old"_qs, {u"OLD"_qs, u"y"_qs});
    const SheetPtr trashed = addTrashedSheet(stories, u"trashed"_qs, {u"Old"_qs});
    const SheetPtr other = addSheet(stories, u"other"_qs, {u"twist"_qs});

    renameTag(u"old"_qs, u"  TWIST "_qs, *workspace);

    // The library's form of the new name, once, at the end.
    EXPECT_EQ(both->tags(), (QStringList{u"x"_qs, u"Twist"_qs}));
    EXPECT_EQ(onlyOld->tags(), (QStringList{u"y"_qs, u"Twist"_qs}));
    EXPECT_EQ(trashed->tags(), QStringList{u"Twist"_qs});
    // This sheet never had the old tag, so its own spelling stays. Its project is saved all the
    // same, because of the trashed sheet.
    EXPECT_EQ(other->tags(), QStringList{u"twist"_qs});
    EXPECT_TRUE(takeSave(novel));
    EXPECT_TRUE(takeSave(stories));
    EXPECT_FALSE(takeTagFileWrite());
}

TEST_F(TagOperationsTest, RenamingToACaseVariantChangesTheCaseEverywhere)
{
    const SheetPtr first = addSheet(novel, u"first"_qs, {u"draft"_qs, u"x"_qs});
    const SheetPtr second = addSheet(stories, u"second"_qs, {u"DRAFT"_qs});

    // Here the typed spelling has to win. Taking the library's form would turn "Draft" back into
    // "draft" and the rename would do nothing.
    renameTag(u"draft"_qs, u"Draft"_qs, *workspace);

    EXPECT_EQ(first->tags(), (QStringList{u"x"_qs, u"Draft"_qs}));
    EXPECT_EQ(second->tags(), QStringList{u"Draft"_qs});
}

TEST_F(TagOperationsTest, RenamingMovesTheColourUnlessTheNewNameHasOne)
{
    addSheet(novel, u"a"_qs, {u"Old"_qs, u"Kept"_qs});

    workspace->setTagColors({{u"old"_qs, u"red"_qs}});
    renameTag(u"Old"_qs, u"Fresh"_qs, *workspace);
    EXPECT_EQ(workspace->tagColors(), (QMap<QString, QString>{{u"fresh"_qs, u"red"_qs}}));
    EXPECT_TRUE(takeTagFileWrite());

    workspace->setTagColors({{u"fresh"_qs, u"red"_qs}, {u"kept"_qs, u"green"_qs}});
    // Both names have a colour: the target keeps its green, and the red goes away together with
    // the old name.
    renameTag(u"Fresh"_qs, u"kept"_qs, *workspace);
    EXPECT_EQ(workspace->tagColors(), (QMap<QString, QString>{{u"kept"_qs, u"green"_qs}}));
    EXPECT_TRUE(takeTagFileWrite());
}

TEST_F(TagOperationsTest, RenamingChangesNothingWhenNoSheetCarriesTheTagOrTheNameIsBlank)
{
    const SheetPtr sheet = addSheet(novel, u"a"_qs, {u"Old"_qs, u"x"_qs});

    renameTag(u"absent"_qs, u"New"_qs, *workspace);
    renameTag(u"Old"_qs, u" \t "_qs, *workspace);
    // Same name, same case: unlike a change of case, this must not even move the tag to the end of
    // the list.
    renameTag(u"x"_qs, u"x"_qs, *workspace);

    EXPECT_EQ(sheet->tags(), (QStringList{u"Old"_qs, u"x"_qs}));
    EXPECT_FALSE(takeSave(novel));
    EXPECT_FALSE(takeTagFileWrite());
}

TEST_F(TagOperationsTest, RenamingToALongNameKeepsTheCutNameAsTyped)
{
    const QString existing = QString(40, u'k');
    addSheet(stories, u"holder"_qs, {existing});
    const SheetPtr sheet = addSheet(novel, u"a"_qs, {u"short"_qs});

    // The library's tag matches the cut name, not the typed one.
    renameTag(u"short"_qs, QString(45, u'K'), *workspace);

    // normalizeTagName would give the library's small letters for this input. A rename keeps the
    // capitals as typed and only cuts them from 45 to 40.
    EXPECT_EQ(sheet->tags(), QStringList{QString(40, u'K')});
}

TEST_F(TagOperationsTest, DeletingTakesTheTagOffEverySheetAndDropsItsColour)
{
    const SheetPtr inTree = addSheet(novel, u"a"_qs, {u"Gone"_qs, u"x"_qs});
    // Carries the tag in another case and lies in the trash; it is the only sheet that makes the
    // second project need a save.
    const SheetPtr trashed = addTrashedSheet(stories, u"t"_qs, {u"GONE"_qs});
    const SheetPtr untouched = addSheet(stories, u"u"_qs, {u"y"_qs});
    workspace->setTagColors({{u"gone"_qs, u"red"_qs}, {u"y"_qs, u"blue"_qs}});

    deleteTag(u"gone"_qs, *workspace);

    EXPECT_EQ(inTree->tags(), QStringList{u"x"_qs});
    EXPECT_TRUE(trashed->tags().isEmpty());
    EXPECT_EQ(untouched->tags(), QStringList{u"y"_qs});
    EXPECT_EQ(workspace->tagColors(), (QMap<QString, QString>{{u"y"_qs, u"blue"_qs}}));
    EXPECT_TRUE(takeSave(novel));
    EXPECT_TRUE(takeSave(stories));
    EXPECT_TRUE(takeTagFileWrite());
}

}  // namespace
