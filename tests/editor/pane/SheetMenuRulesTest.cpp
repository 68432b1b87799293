/*
 * Checks which entries of a sheet's menu are on for an ordinary sheet, a trashed one and one in
 * the read-only guide, and that setting the reference mark saves the project each time. Saves are
 * read from the fixture's list, which holds one project title for each.
 */
#include "BinderFixture.h"
#include "ProjectDoc.h"
#include "SheetMenuRules.h"
#include "SheetRef.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SheetMenuRulesTest : public BinderFixture {};

TEST_F(SheetMenuRulesTest, TheGuideAndTheTrashTurnOffWhatWouldChangeThem)
{
    const ProjectPtr novel = addProject(u"Novel"_s);
    const SheetPtr scene = addSheet(novel, u"Scene"_s, u"<p>Text</p>"_s);
    EXPECT_EQ(sheetMenuState(*scene, *novel), (SheetMenuState{true, true, true}));

    // Opened from the trash: only split is off.
    const SheetPtr trashed = addSheet(novel, u"Old"_s, u"<p>Gone</p>"_s);
    novel->setTrash({trashed});
    EXPECT_EQ(sheetMenuState(*trashed, *novel), (SheetMenuState{true, false, true}));

    // The guide turns off all three, even for a sheet that is not in the trash.
    novel->setIsReadOnlyGuide(true);
    EXPECT_EQ(sheetMenuState(*scene, *novel), (SheetMenuState{false, false, false}));
}

TEST_F(SheetMenuRulesTest, ReferenceSavesTheManifestEvenWhenUnchanged)
{
    const ProjectPtr novel = addProject(u"Novel"_s);
    const SheetPtr notes = addSheet(novel, u"Research"_s, u"<p>Text</p>"_s);
    notes->setWordCount(500);
    // Emptied so that the list holds only the saves made by the calls below.
    saves.clear();

    EXPECT_TRUE(setSheetIsReference(*notes, *novel, true));
    EXPECT_TRUE(notes->isReference());
    EXPECT_EQ(saves, QStringList{u"Novel"_s});
    // A save is seen by its new date.
    clock.advanceSeconds(1);
    // The mark is already true, yet the list must grow from one title to two.
    EXPECT_TRUE(setSheetIsReference(*notes, *novel, true));
    EXPECT_EQ(saves, QStringList({u"Novel"_s, u"Novel"_s}));
    EXPECT_TRUE(setSheetIsReference(*notes, *novel, false));
    EXPECT_FALSE(notes->isReference());
}

}  // namespace
