/*
 * Exercises trashing, restoring and permanently deleting sheets, emptying the trash, dissolving
 * groups and reordering binder items. The fixture builds one project with a group and a loose
 * sheet in its binder and one sheet already in its trash. A fixture test then runs an operation
 * and compares what it left behind: titles in the binder, group and trash, files on disk, modified
 * dates, or the titles collected in saves. Dates come from the shared clock, so a test that must
 * tell two operations apart advances it between them.
 */
#include "BinderFixture.h"
#include "BinderMoves.h"
#include "BinderTrash.h"
#include "JsonText.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class BinderTrashTest : public BinderFixture {
protected:
    BinderTrashTest()
    {
        novel = addProject("Novel");
        part = addGroup(novel, "Part");
        inside = addSheet(novel, "Inside", "<p>in</p>", part);
        addSheet(novel, "Beside", "", part);
        top = addSheet(novel, "Top", "<p>top</p>");
        earlier = addSheet(novel, "Earlier");
        // The binder holds Part, Top and Earlier at this point. Keeping the first two and placing
        // Earlier in the trash by hand gives a trashed sheet without going through
        // moveSheetToTrash, so saves stays empty and the sheet keeps its old modified date.
        novel->setItems(novel->items().mid(0, 2));
        novel->setTrash({earlier});
    }

    ProjectPtr novel;
    GroupPtr part;
    SheetPtr inside, top, earlier;
};

TEST_F(BinderTrashTest, ATrashedSheetLeavesItsGroupForTheEndOfTheTrash)
{
    moveSheetToTrash(inside, *novel);

    EXPECT_EQ(titlesOf(part->children()), QStringList{"Beside"});
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "Top"}));
    EXPECT_EQ(titlesOf(novel->trash()), (QStringList{"Earlier", "Inside"}));
    EXPECT_EQ(inside->lastModifiedDate(), now);
    // Trashing changes the binder only; the file stays in the project until the sheet is deleted
    // for good.
    EXPECT_TRUE(QFileInfo::exists(sheetFileURL(*inside, *novel)));
    EXPECT_EQ(saves, QStringList{"Novel"});

    // The minute in between separates the date set by the restore from the one set by the
    // trashing, which was exactly now.
    clock.advanceSeconds(60);
    restoreSheet(inside, *novel);

    // A restored sheet does not return to its former group: Inside came from Part but ends up last
    // at the top level.
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "Top", "Inside"}));
    EXPECT_EQ(titlesOf(part->children()), QStringList{"Beside"});
    EXPECT_EQ(titlesOf(novel->trash()), QStringList{"Earlier"});
    EXPECT_EQ(inside->lastModifiedDate(), now.addSecs(60));
}

TEST_F(BinderTrashTest, TrashingASheetThatIsNotInTheBinderChangesNothing)
{
    // Earlier is in the trash already, so it is not found in the binder. A second entry in the
    // trash, a new date or a save would each show that the call went ahead anyway.
    moveSheetToTrash(earlier, *novel);

    EXPECT_EQ(titlesOf(novel->trash()), QStringList{"Earlier"});
    EXPECT_EQ(earlier->lastModifiedDate(), past);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(BinderTrashTest, DeletingForGoodSendsTheFourKindsOfFilesToTheTrash)
{
    const QString id = JsonText::uuidText(earlier->id());
    // The sheet's own file exists from the fixture; the sidecar, a version and the notes are added
    // here so that all four kinds are there to be moved.
    TestFiles::write(sheetSidecarURL(*earlier, *novel), "{}");
    TestFiles::write(pathIn(novel, "versions/" + id + "/20240101T000000Z--Manual.html"), "<p>old</p>");
    saveSheetNotes("remember", *earlier, *novel);

    EXPECT_TRUE(deleteSheetPermanently(earlier, *novel).ok());

    EXPECT_TRUE(novel->trash().isEmpty());
    // The sheet and its sidecar arrive under the sheet's file name, the versions folder and the
    // notes under its id.
    for (const QString& item : {QStringLiteral("Earlier.html"), QStringLiteral("Earlier.tiptap.json"), id,
                                id + QStringLiteral(".txt")})
        EXPECT_TRUE(QFileInfo::exists(trashed(item))) << item.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pathIn(novel, "sheets/Earlier.html")));
    EXPECT_FALSE(novel->notedSheetIDs().contains(earlier->id()));
    EXPECT_EQ(saves, QStringList{"Novel"});
}

TEST_F(BinderTrashTest, AManifestThatCannotBeSavedIsHandedBackToTheCaller)
{
    const QString manifest = pathIn(novel, "project.json");
    // A file at this path would make mkpath fail, so it has to go first.
    QFile::remove(manifest);
    ASSERT_TRUE(QDir().mkpath(manifest));  // a folder where the file must be

    // Braced initialisers run from top to bottom, so each operation works on what the one before
    // it left: Inside is trashed before it is restored. Top is trashed just before the last call,
    // through the comma operator, so that there is a sheet to empty out; only the result of
    // emptyTrash is kept.
    const struct {
        const char* operation;
        AtomicFile::Result result;
    } cases[] = {
        {"trash", moveSheetToTrash(inside, *novel)},
        {"restore", restoreSheet(inside, *novel)},
        {"delete for good", deleteSheetPermanently(earlier, *novel)},
        {"empty the trash", (moveSheetToTrash(top, *novel), emptyTrash(*workspace))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result.ok()) << c.operation;
        EXPECT_TRUE(c.result.error.contains("project.json")) << c.operation << ": " << c.result.error.toStdString();
    }
}

TEST_F(BinderTrashTest, DeletingForGoodAlsoTakesASheetOutOfTheBinder)
{
    // Inside is still in its group here, so the call has to take it out of the binder as well as
    // move its file.
    deleteSheetPermanently(inside, *novel);

    EXPECT_EQ(titlesOf(part->children()), QStringList{"Beside"});
    EXPECT_TRUE(QFileInfo::exists(trashed("Inside.html")));
}

TEST_F(BinderTrashTest, AFileNameLeadingOutOfTheSheetsFolderIsNeverDeleted)
{
    TestFiles::write(pathIn(novel, "project.json"), "{}");
    // Joined to the sheets folder, this name leads back up to the project's own manifest. The
    // sheet must still leave the trash list, but the file it points at has to stay.
    earlier->setFileName("../project.json");

    deleteSheetPermanently(earlier, *novel);

    EXPECT_TRUE(novel->trash().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(pathIn(novel, "project.json")));
}

TEST_F(BinderTrashTest, EmptyingTheTrashSavesOnlyProjectsThatHadTrashedSheets)
{
    const ProjectPtr clean = addProject("Clean");
    addSheet(clean, "Kept");
    const ProjectPtr notes = addProject("Notes");
    const SheetPtr scrap = addSheet(notes, "Scrap");
    moveSheetToTrash(scrap, *notes);
    // Trashing Scrap has recorded a save of Notes; clearing it leaves only the saves that
    // emptyTrash makes.
    saves.clear();
    clock.advanceSeconds(60);

    emptyTrash(*workspace);

    EXPECT_TRUE(novel->trash().isEmpty());
    EXPECT_TRUE(notes->trash().isEmpty());
    // Clean has nothing in its trash and is not saved. The other two follow in the order they were
    // added to the workspace.
    EXPECT_EQ(saves, (QStringList{"Novel", "Notes"}));
    EXPECT_TRUE(QFileInfo::exists(trashed("Earlier.html")));
    EXPECT_TRUE(QFileInfo::exists(trashed("Scrap.html")));
    EXPECT_TRUE(QFileInfo::exists(pathIn(clean, "sheets/Kept.html")));
}

TEST_F(BinderTrashTest, DissolvingAGroupPutsItsChildrenInItsPlace)
{
    // First, a group holding a sheet and a group, third.
    const GroupPtr middle = addGroup(novel, "Middle");
    addSheet(novel, "Loose", "", middle);
    const GroupPtr nested = addGroup(novel, "Nested", middle);
    addSheet(novel, "Deep", "", nested);
    addSheet(novel, "Third");
    // The items are Part, Top, Middle and Third; dropping Part puts Middle at index 1, between two
    // sheets, so that children added at either end instead of in its place would show up.
    novel->setItems({novel->items()[1], novel->items()[2], novel->items()[3]});

    deleteGroup(*middle, *novel);

    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Top", "Loose", "Nested", "Third"}));
    EXPECT_EQ(titlesOf(nested->children()), QStringList{"Deep"});
    // Nested moves up as a whole: it keeps its child, and its date is not touched by the move.
    EXPECT_EQ(nested->lastModifiedDate(), past);
    EXPECT_EQ(saves, QStringList{"Novel"});
}

TEST_F(BinderTrashTest, DissolvingANestedGroupKeepsItsParent)
{
    const GroupPtr inner = addGroup(novel, "Inner", part);
    addSheet(novel, "Deep", "", inner);

    deleteGroup(*inner, *novel);

    // Inner was the last child of Part, so Deep takes that place inside Part and does not rise to
    // the top level.
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"Inside", "Beside", "Deep"}));
}

TEST(ReorderItemsTest, ListedItemsFirstThenTheRestInTheirOrder)
{
    const auto item = [](const QString& title) {
        return BinderItem(SheetRef::create({.id = QUuid::createUuid(), .title = title}));
    };
    const QList<BinderItem> items{item("A"), item("B"), item("C")};

    // The list names C, an id that matches nothing, and A. The unknown id is skipped, and B, which
    // is not listed, follows the listed ones.
    const QList<BinderItem> reordered = reorderItems(items, {items[2].id(), QUuid::createUuid(), items[0].id()});

    EXPECT_EQ(titlesOf(reordered), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(titlesOf(reorderItems(items, {})), (QStringList{"A", "B", "C"}));
}

}  // namespace
