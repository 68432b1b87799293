/*
 * Makes sheets and groups and duplicates sheets in a project on disk, then checks that binder,
 * files, creation counters and save requests agree. newSheet, newGroup and duplicateSheet each
 * return the item made together with an error text, and both can be set at once. A sheet that
 * can't be written leaves the binder, the counters and the saves untouched, while a manifest that
 * can't be saved leaves the new item in place and reports why.
 */
#include "BinderFixture.h"
#include "CreationCounts.h"
#include "SheetCreation.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "ScopedFileSizeLimit.h"
#include "BinderMoves.h"
#include "TestFiles.h"

#include <QFileInfo>

namespace {

class SheetCreationTest : public BinderFixture {
protected:
    SheetCreationTest() { novel = addProject("Novel"); }

    ProjectPtr novel;
};

TEST_F(SheetCreationTest, ANewSheetInACollapsedGroupGoesLastAndOpensTheGroup)
{
    const GroupPtr part = addGroup(novel, "Part");
    addSheet(novel, "One", "", part);
    part->setIsExpanded(false);
    // A sheet after the group shows the difference between the end of the group and the end of the
    // project.
    addSheet(novel, "After");

    const SheetPtr sheet = newSheet(novel, part, "Two").made;

    EXPECT_EQ(titlesOf(part->children()), (QStringList{"One", "Two"}));
    EXPECT_TRUE(part->isExpanded());
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "After"}));
    EXPECT_EQ(sheet->fileName(), "Two.html");
    EXPECT_TRUE(QFileInfo::exists(sheetFileURL(*sheet, *novel)));
    EXPECT_EQ(count(CreationCounts::sheetKey), 1);
    EXPECT_EQ(saves, QStringList{"Novel"});
}

TEST_F(SheetCreationTest, WithoutAParentANewSheetGoesToTheEndOfTheTopLevel)
{
    addGroup(novel, "Part");
    // Starting from 41 shows that the stored count is raised by one, not begun anew.
    defaults.setValue(CreationCounts::sheetKey, qint64(41));

    newSheet(novel, nullptr, "Last");

    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "Last"}));
    EXPECT_EQ(count(CreationCounts::sheetKey), 42);
}

TEST_F(SheetCreationTest, ANewGroupIsEmptyExpandedAndCounted)
{
    const GroupPtr part = addGroup(novel, "Part");
    part->setIsExpanded(false);

    // The parent is collapsed at this point, so making a group inside it has to open it, as a new
    // sheet does.
    const GroupPtr inner = newGroup(novel, part, "Inner").made;
    const GroupPtr top = newGroup(novel, nullptr, "Top").made;

    EXPECT_EQ(titlesOf(part->children()), QStringList{"Inner"});
    EXPECT_TRUE(part->isExpanded());
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "Top"}));
    for (const GroupPtr& group : {inner, top}) {
        EXPECT_TRUE(group->isExpanded());
        EXPECT_TRUE(group->children().isEmpty());
        EXPECT_EQ(group->creationDate(), now);
        EXPECT_EQ(group->lastModifiedDate(), now);
        EXPECT_FALSE(group->status());
    }
    EXPECT_EQ(count(CreationCounts::groupKey), 2);
    // Groups and sheets have separate counters; making groups leaves the sheet counter at zero.
    EXPECT_EQ(count(CreationCounts::sheetKey), 0);
    // Two groups were made, yet the project is listed once.
    EXPECT_EQ(saves, QStringList{"Novel"});
}

// Sets up a source that differs from a fresh sheet in every property the copy should take over. It
// stands third of four in its group, so a copy placed right after it can't be mistaken for one put
// at the end.
class DuplicateSheetTest : public SheetCreationTest {
protected:
    DuplicateSheetTest()
    {
        part = addGroup(novel, "Part");
        addSheet(novel, "One", "<p>1</p>", part);
        addSheet(novel, "Two", "<p>2</p>", part);
        source = addSheet(novel, "Three", "<p>three words here</p>", part);
        addSheet(novel, "Four", "<p>4</p>", part);
        source->setWordCount(3);
        source->setIsFavorite(true);
        source->setIsReference(true);
        source->setTags({"Plot", "Draft"});
        source->setSynopsis("The turn");
        source->setStatus("revised");
        // The editor's document and the notes are stored apart from the sheet's HTML, so
        // duplicating has to carry each of them over as well.
        TestFiles::write(sheetSidecarURL(*source, *novel), "{\"type\":\"doc\"}");
        saveSheetNotes("Check the dates", *source, *novel);
    }

    GroupPtr part;
    SheetPtr source;
};

TEST_F(DuplicateSheetTest, TheCopyFollowsTheSourceWithEverythingItCarries)
{
    // The empty third argument means there is no editor with changes to flush first.
    const SheetPtr copy = duplicateSheet(source, novel, {}).made;

    EXPECT_EQ(titlesOf(part->children()), (QStringList{"One", "Two", "Three", "Three copy", "Four"}));
    EXPECT_NE(copy->id(), source->id());
    EXPECT_EQ(copy->fileName(), "Three copy.html");
    EXPECT_EQ(bodyOf(copy, novel), "<p>three words here</p>");
    // The meta block inside the copied file must hold the copy's own ID. Copying the source's file
    // byte for byte would leave two files claiming the same sheet.
    EXPECT_EQ(readMetaID(TestFiles::read(sheetFileURL(*copy, *novel))), copy->id());
    EXPECT_EQ(readMetaSynopsis(TestFiles::read(sheetFileURL(*copy, *novel))), "The turn");
    EXPECT_EQ(TestFiles::read(sheetSidecarURL(*copy, *novel)), "{\"type\":\"doc\"}");
    EXPECT_EQ(copy->wordCount(), 3);
    EXPECT_TRUE(copy->isFavorite());
    EXPECT_TRUE(copy->isReference());
    EXPECT_EQ(copy->tags(), (QStringList{"Plot", "Draft"}));
    EXPECT_EQ(copy->synopsis(), "The turn");
    EXPECT_EQ(copy->status(), "revised");
    EXPECT_EQ(loadSheetNotes(*copy, *novel).text, "Check the dates");
    // Notes need more than their text copied: the project also keeps a set of the sheets that have
    // notes, and the new ID must be in it.
    EXPECT_TRUE(novel->notedSheetIDs().contains(copy->id()));
    EXPECT_EQ(copy->creationDate(), now);
    // Duplicating reads the source but doesn't count as a change to it, so its date stays as the
    // fixture set it.
    EXPECT_EQ(source->lastModifiedDate(), past);
    // Copies aren't counted as created sheets, unlike those from newSheet.
    EXPECT_EQ(count(CreationCounts::sheetKey), 0);
    EXPECT_EQ(saves, QStringList{"Novel"});
}

TEST_F(DuplicateSheetTest, TheEditorsPendingChangeIsInTheCopy)
{
    // The editor still holds the last words back; flushing writes them.
    bool flushed = false;
    // The callback has to run before the source's files are read. Were it called later, the copy
    // would miss "and more" and the second version of the document.
    const SheetPtr copy = duplicateSheet(source, novel, [&] {
        flushed = true;
        (void)writeSheetFiles(*source, *novel, "<p>three words here and more</p>", "{\"v\":2}");
    }).made;

    EXPECT_TRUE(flushed);
    EXPECT_EQ(bodyOf(copy, novel), "<p>three words here and more</p>");
    EXPECT_EQ(TestFiles::read(sheetSidecarURL(*copy, *novel)), "{\"v\":2}");
}

TEST_F(DuplicateSheetTest, AMissingFileGivesACopyWithTheMetaBlockAlone)
{
    // A source without files is no failure: the copy still gets a file of its own, with a meta
    // block and an empty body.
    QFile::remove(sheetFileURL(*source, *novel));
    QFile::remove(sheetSidecarURL(*source, *novel));

    const SheetPtr copy = duplicateSheet(source, novel, {}).made;

    EXPECT_EQ(bodyOf(copy, novel), "");
    EXPECT_EQ(readMetaID(TestFiles::read(sheetFileURL(*copy, *novel))), copy->id());
    EXPECT_EQ(TestFiles::read(sheetSidecarURL(*copy, *novel)), "");
    // The count is taken from the source sheet, not from the text: the body is empty here, yet the
    // count stays 3.
    EXPECT_EQ(copy->wordCount(), 3);
}

TEST_F(DuplicateSheetTest, ASheetOutsideTheBinderGetsItsCopyAtTheEnd)
{
    // This sheet is in no group and no list of the project, so there is no place to follow and its
    // copy goes last at the top level.
    const SheetPtr loose = SheetRef::create({.id = QUuid::createUuid(), .title = "Loose", .fileName = "Loose.html"});

    duplicateSheet(loose, novel, {});

    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "Loose copy"}));
}

TEST_F(SheetCreationTest, ASheetWhoseFileCannotBeWrittenIsNotMade)
{
    addSheet(novel, "One");
    // Something that is not a folder stands where the sheets go.
    QDir(pathIn(novel, "sheets")).removeRecursively();
    TestFiles::write(pathIn(novel, "sheets"), "not a folder");

    const auto [sheet, error] = newSheet(novel, nullptr, "Two", "<p>words</p>");

    // The file has to be written before the binder, the counter or the save is touched. In any
    // other order this failure would leave a sheet in the binder that has no file.
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(titlesOf(novel->items()), QStringList{"One"});
    EXPECT_EQ(count(CreationCounts::sheetKey), 0);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(SheetCreationTest, AProjectThatCannotBeSavedKeepsTheNewItemsAndSaysWhy)
{
    // A folder stands where the manifest must be written.
    QDir().mkpath(pathIn(novel, "project.json"));

    const auto [sheet, sheetError] = newSheet(novel, nullptr, "Two", "<p>two words</p>");
    const auto [group, groupError] = newGroup(novel, nullptr, "Part");

    // An error doesn't mean that nothing was made. Here both halves of the result are set, so a
    // caller must look at the item itself to know whether it exists.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(bodyOf(sheet, novel), "<p>two words</p>");
    EXPECT_EQ(sheet->wordCount(), 2);
    EXPECT_TRUE(sheetError.contains("project.json")) << sheetError.toStdString();
    ASSERT_TRUE(group);
    EXPECT_FALSE(groupError.isEmpty());
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Two", "Part"}));
}

TEST_F(SheetCreationTest, GroupsNestNoDeeperThanASavedProjectCanBeReadBack)
{
    // Starts null, so the first group goes to the top level and each later one into the group
    // before it. After the loop, deepest sits exactly at the limit.
    GroupPtr deepest;
    for (int depth = 1; depth <= ProjectManifest::maxGroupDepth; ++depth)
        deepest = addGroup(novel, QString::number(depth), deepest);
    const SheetPtr bottom = addSheet(novel, "Bottom", "<p>b</p>", deepest);
    bottom->setTags({"Deep"});
    // Loose holds a group of its own, but the move would be one level too deep even without it.
    const GroupPtr loose = addGroup(novel, "Loose");
    addGroup(novel, "Inner", loose);

    const auto [refused, error] = newGroup(novel, deepest, "Too deep");
    EXPECT_FALSE(refused);
    EXPECT_EQ(error, "Groups can’t be nested more than 500 deep.");
    // Nor may a group go below the deepest one, by a drop or a move.
    moveItems({loose->id()}, novel, deepest, std::nullopt, *workspace, {});
    EXPECT_EQ(titlesOf(novel->items()).last(), "Loose");
    EXPECT_FALSE(moveGroup(loose->id(), novel, deepest, *workspace, {}));
    EXPECT_EQ(titlesOf(novel->items()).last(), "Loose");
    // The limit counts groups only, so a sheet may still go into the deepest one.
    EXPECT_TRUE(newSheet(novel, deepest, "Leaf").made);

    // What may be made is read back whole.
    ASSERT_TRUE(ProjectStore::saveManifest(*novel));
    const WorkspacePtr reloaded = ProjectStore::loadWorkspace(workspace->rootURL());
    // A project that couldn't be read would be absent here, so the test stops before first() is
    // called on an empty list.
    ASSERT_EQ(reloaded->projects().size(), 1);
    const ProjectPtr read = reloaded->projects().first();
    ASSERT_TRUE(read->sheet(bottom->id()));
    EXPECT_EQ(read->sheet(bottom->id())->tags(), QStringList{"Deep"});
    EXPECT_TRUE(read->group(deepest->id()));
}

TEST_F(DuplicateSheetTest, ACopyThatCannotBeWrittenIsNotMade)
{
    (void)writeSheetFiles(*source, *novel, "<p>" + QString(20000, u'w') + "</p>", QString());

    // The limit lives only inside the lambda, so the checks after it run without it. The source,
    // more than 20000 bytes long, is written before the limit of 8192 applies; only the copy runs
    // into it.
    const auto [copy, error] = [&] {
        const ScopedFileSizeLimit fullDisk(8192);
        return duplicateSheet(source, novel, {});
    }();

    EXPECT_FALSE(copy);
    EXPECT_TRUE(error.contains("File too large")) << error.toStdString();
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"One", "Two", "Three", "Four"}));
    // What was written before the limit was hit must not stay behind as a partial file.
    EXPECT_FALSE(QFileInfo::exists(pathIn(novel, "sheets/Three copy.html")));
    EXPECT_TRUE(saves.isEmpty());
}

}  // namespace
