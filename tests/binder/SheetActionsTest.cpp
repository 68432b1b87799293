/*
 * Runs the sheet actions on a small library of two projects and checks the sheets, the trash, the
 * files and the selection they leave. Actions reach the selection only through a pair of
 * callbacks, so a test sets it beforehand and reads it back after. Merging takes two steps: the
 * menu action records the ids in the dialog state, and a separate confirm call does the work. The
 * last test leaves actions aside and checks what a binder row shows for a sheet.
 */
#include "../workspace/LibraryFixture.h"
#include "SheetDialogState.h"
#include "SheetDialogs.h"
#include "SheetFileStore.h"
#include "SheetMenuActions.h"
#include "SheetRowContent.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

class SheetActionsTest : public LibraryFixture {
protected:
    ProjectPtr guide = addProject(u"Guide"_qs);
    ProjectPtr novel = addProject(u"Novel"_qs);
    SheetDialogState dialogs;
    QSet<QUuid> selection;

    // Both lambdas capture this, so an action reads the selection as it stands when called and
    // writes straight back to the fixture. The binding must not outlive the test.
    SelectionBinding binding()
    {
        return {[this] { return selection; }, [this](const QSet<QUuid>& ids) { selection = ids; }};
    }
    // Each call builds a fresh set of actions; what carries over between calls lives in the
    // workspace, the selection and the dialogs.
    SheetMenuActions actions() { return SheetMenuActions::standard(*workspace, binding(), dialogs, {}, {}); }
    SheetPtr sheetWithText(const ProjectPtr& project, const QString& title, const QString& html)
    {
        const SheetPtr sheet = addSheet(project, title);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. A failed write fails the test, but the sheet is still returned.
        EXPECT_TRUE(writeSheetFiles(*sheet, *project, html, {}));
        return sheet;
    }
    QStringList titles(const ProjectPtr& project)
    {
        QStringList result;
        for (const SheetPtr& sheet : project->allSheets())
            result.append(sheet->title());
        return result;
    }
};

TEST_F(SheetActionsTest, DuplicatePutsCopiesAfterTheirOriginalsAndSelectsThem)
{
    // Read-only stops the actions, not the fixture: G is still added to the guide below.
    guide->setIsReadOnlyGuide(true);
    const SheetPtr a = sheetWithText(novel, u"A"_qs, u"<p>a</p>"_qs);
    const SheetPtr b = sheetWithText(novel, u"B"_qs, u"<p>b</p>"_qs);
    const SheetPtr g = sheetWithText(guide, u"G"_qs, u"<p>g</p>"_qs);

    selection = {g->id()};
    actions().duplicate({g->id()});
    EXPECT_EQ(selection, QSet<QUuid>{g->id()});
    EXPECT_EQ(titles(guide), QStringList{"G"});

    // Of three ids only the novel's two are copied, each copy landing right behind its original
    // rather than at the end. The selection then holds two ids without A's.
    actions().duplicate({a->id(), b->id(), g->id()});
    EXPECT_EQ(titles(novel), (QStringList{"A", "A copy", "B", "B copy"}));
    EXPECT_EQ(selection.size(), 2);
    EXPECT_FALSE(selection.contains(a->id()));
}

TEST_F(SheetActionsTest, MoveToTrashLeavesGuideSheetsSelected)
{
    guide->setIsReadOnlyGuide(true);
    const SheetPtr a = addSheet(novel, u"A"_qs);
    const SheetPtr g = addSheet(guide, u"G"_qs);
    selection = {a->id(), g->id()};
    actions().moveToTrash(selection);
    EXPECT_EQ(selection, QSet<QUuid>{g->id()});
    EXPECT_EQ(novel->trash().size(), 1);
    EXPECT_TRUE(guide->trash().isEmpty());

    actions().restore({a->id()});
    EXPECT_EQ(titles(novel), QStringList{"A"});
}

TEST_F(SheetActionsTest, MergeConfirmsInBinderOrderAndSelectsTheNewSheet)
{
    const SheetPtr a = sheetWithText(novel, u"A"_qs, u"<p>first</p>"_qs);
    const SheetPtr b = sheetWithText(novel, u"B"_qs, u"<p>second</p>"_qs);
    const SheetPtr c = sheetWithText(novel, u"C"_qs, u"<p>third</p>"_qs);
    // Asking to merge changes no sheet yet; the ids only wait in the dialog state.
    actions().merge({c->id(), a->id()});
    EXPECT_EQ(dialogs.pendingMerge(), (QSet<QUuid>{a->id(), c->id()}));
    EXPECT_EQ(SheetDialogs::mergeTitle(2), u"Merge 2 sheets?"_qs);

    // One sheet is too few to merge, so nothing becomes selected.
    SheetDialogs::confirmMerge({a->id()}, *workspace, binding(), {});
    EXPECT_TRUE(selection.isEmpty());

    // A set has no order, so the order of the merged text has to come from the binder: A, B, C.
    SheetDialogs::confirmMerge({c->id(), b->id(), a->id()}, *workspace, binding(), {});
    // ASSERT, since the next line dereferences the first element.
    ASSERT_EQ(selection.size(), 1);
    const SheetPtr merged = novel->sheet(*selection.begin());
    ASSERT_TRUE(merged);
    const QString text = QString::fromUtf8(TestFiles::read(sheetFileURL(*merged, *novel)));
    EXPECT_LT(text.indexOf(u"first"_qs), text.indexOf(u"second"_qs));
    EXPECT_LT(text.indexOf(u"second"_qs), text.indexOf(u"third"_qs));
}

TEST_F(SheetActionsTest, DeleteForGoodDropsTheIdsFromTheSelection)
{
    const SheetPtr cut = addTrashedSheet(novel, u"Cut"_qs);
    const SheetPtr kept = addSheet(novel, u"Kept"_qs);
    selection = {cut->id(), kept->id()};
    EXPECT_EQ(SheetDialogs::deleteTitle(1), u"Delete this sheet permanently?"_qs);
    EXPECT_EQ(SheetDialogs::deleteTitle(2), u"Delete 2 sheets permanently?"_qs);
    SheetDialogs::confirmDelete({cut->id()}, *workspace, binding());
    EXPECT_TRUE(novel->trash().isEmpty());
    EXPECT_EQ(selection, QSet<QUuid>{kept->id()});
}

TEST_F(SheetActionsTest, BulkTagNormalisesAndTakesTheLibrarySpelling)
{
    // The known spelling sits in another project than the sheets tagged below, so it is looked up
    // across the library.
    addSheet(guide, u"Other"_qs, {u"Plot Twist"_qs});
    const SheetPtr a = addSheet(novel, u"A"_qs);
    const SheetPtr b = addSheet(novel, u"B"_qs);
    // Blank input comes down to nothing and adds no tag.
    SheetDialogs::confirmAddTag(u"   "_qs, {a->id(), b->id()}, *workspace);
    EXPECT_TRUE(a->tags().isEmpty());
    // Trimmed and with inner spaces collapsed this is "plot twist", which matches "Plot Twist"
    // regardless of case and takes its spelling.
    SheetDialogs::confirmAddTag(u"  plot   twist "_qs, {a->id(), b->id()}, *workspace);
    EXPECT_EQ(a->tags(), QStringList{"Plot Twist"});
    EXPECT_EQ(b->tags(), QStringList{"Plot Twist"});
    EXPECT_EQ(SheetDialogs::addTagMessage(2), u"Adds the tag to 2 sheets."_qs);
}

TEST_F(SheetActionsTest, RowContentShowsMarksStatusAndFirstFourTags)
{
    const SheetPtr sheet = sheetWithText(novel, u"A"_qs, u"<p>Opening line.</p><p>More text.</p>"_qs);
    // Seven tags: four are shown and 7 - 4 = 3 are left for "+3".
    sheet->setTags({u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs});
    sheet->setStatus(u"done"_qs);
    sheet->setIsReference(true);
    const SheetRowContent content = SheetRowContent::of(*sheet, *novel);
    // The heading comes from the first paragraph, not from the title "A".
    EXPECT_EQ(content.heading, u"Opening line."_qs);
    EXPECT_EQ(content.secondLine, u"More text."_qs);
    EXPECT_EQ(content.tags.size(), 4);
    EXPECT_EQ(content.moreTagsText(), u"+3"_qs);
    EXPECT_EQ(content.status->id, u"done"_qs);
    EXPECT_TRUE(content.isReference);

    // Exactly four tags leave no remainder, so the text is empty rather than "+0".
    sheet->setTags({u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs});
    // An id that matches no status of the project yields no status at all.
    sheet->setStatus(u"gone"_qs);
    EXPECT_EQ(SheetRowContent::of(*sheet, *novel).moreTagsText(), QString());
    EXPECT_FALSE(SheetRowContent::of(*sheet, *novel).status);

    const SheetPtr missing = addSheet(novel, u"Missing"_qs);
    missing->setIsMissing(true);
    const SheetRowContent empty = SheetRowContent::of(*missing, *novel);
    EXPECT_TRUE(empty.isMissing);
    EXPECT_TRUE(empty.headingIsPlaceholder);
    EXPECT_EQ(empty.heading, u"No additional text"_qs);
    EXPECT_TRUE(empty.secondLine.isEmpty());
    // Being missing does not by itself call for a status line.
    EXPECT_FALSE(empty.hasStatusLine());
}

}  // namespace
