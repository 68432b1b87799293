/*
 * Takes a rename from the title shown in the field to the committed change, for projects, groups
 * and sheets. A RenameRequest names its target by ID; currentTitle and commitRename look that up
 * in the workspace, so an item that is gone gives an empty title or no change. Projects and sheets
 * also have their folder or files renamed, groups only their title.
 */
#include "GroupRef.h"
#include "LibraryFixture.h"
#include "RenameRequest.h"
#include "SheetFileStore.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class RenameCommitTest : public LibraryFixture {
protected:
    RenameCommitTest()
    {
        // Fatal assertions can't be used in a constructor, so a failed write is recorded as a
        // failure and the setup goes on.
        if (!writeSheetFiles(*old, *novel, u"<p>old</p>"_qs, u"{}"_qs))
            ADD_FAILURE() << "could not write the sheet";
        group = GroupRef::create({.id = QUuid::createUuid(), .title = u"Part"_qs});
        novel->appendItem(BinderItem(group));
        // Uses up any save the setup asked for, so that later checks see only what the rename
        // caused.
        takeSave(novel);
    }

    bool sheetFileExists(const QString& name) const
    {
        return QFileInfo::exists(QDir(novel->folderURL()).filePath(u"sheets/"_qs + name));
    }

    // Members are initialised in the order they are declared. The sheet is added to novel, so
    // novel has to stay above it.
    ProjectPtr novel = addProject(u"Novel"_qs);
    SheetPtr old = addSheet(novel, u"Old"_qs);
    GroupPtr group;
};

TEST_F(RenameCommitTest, TheFieldOpensWithTheCurrentTitleOrNothing)
{
    EXPECT_EQ(currentTitle(RenameRequest::project(novel->id()), *workspace), u"Novel"_qs);
    EXPECT_EQ(currentTitle(RenameRequest::group(group->id()), *workspace), u"Part"_qs);
    EXPECT_EQ(currentTitle(RenameRequest::sheet(old->id()), *workspace), u"Old"_qs);
    EXPECT_EQ(currentTitle(RenameRequest::sheet(QUuid::createUuid()), *workspace), QString());
    // A request without a target is answered with an empty title, just like an unknown ID.
    EXPECT_EQ(currentTitle(RenameRequest(), *workspace), QString());
}

TEST_F(RenameCommitTest, AProjectTakesTheTrimmedTitleAndItsFolderFollows)
{
    // Only the ends are trimmed. The two spaces inside stay, in the title and in the folder name
    // alike, whereas tag names have such runs collapsed.
    const QString error = commitRename(RenameRequest::project(novel->id()), u"  Saga  two \n"_qs, *workspace);

    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(novel->title(), u"Saga  two"_qs);
    EXPECT_EQ(QFileInfo(novel->folderURL()).fileName(), u"Saga  two"_qs);
    EXPECT_TRUE(takeSave(novel));
}

TEST_F(RenameCommitTest, AGroupChangesOnlyItsTitleAndDate)
{
    // Moves the clock on, so the date can match only if the rename set it.
    clock.advanceSeconds(60);
    const QString folder = novel->folderURL();

    commitRename(RenameRequest::group(group->id()), u"Part One"_qs, *workspace);

    EXPECT_EQ(group->title(), u"Part One"_qs);
    EXPECT_EQ(group->lastModifiedDate(), clock.now());
    EXPECT_EQ(novel->folderURL(), folder);
    EXPECT_TRUE(sheetFileExists(u"Old.html"_qs));
    EXPECT_TRUE(takeSave(novel));
}

TEST_F(RenameCommitTest, ASheetsFilesFollowItsTitleUnlessOnlyTheCaseDiffers)
{
    // "old" and "Old" differ in case alone, so the title changes while the file keeps its name.
    commitRename(RenameRequest::sheet(old->id()), u"old"_qs, *workspace);
    EXPECT_EQ(old->title(), u"old"_qs);
    EXPECT_EQ(old->fileName(), u"Old.html"_qs);

    // Now the name really differs, and both files of the sheet must move together: the HTML and
    // the editor's JSON beside it.
    commitRename(RenameRequest::sheet(old->id()), u"Intro"_qs, *workspace);
    EXPECT_EQ(old->title(), u"Intro"_qs);
    EXPECT_EQ(old->fileName(), u"Intro.html"_qs);
    EXPECT_TRUE(sheetFileExists(u"Intro.html"_qs));
    EXPECT_TRUE(sheetFileExists(u"Intro.tiptap.json"_qs));
    EXPECT_FALSE(sheetFileExists(u"Old.html"_qs));
    EXPECT_FALSE(sheetFileExists(u"Old.tiptap.json"_qs));
    EXPECT_TRUE(takeSave(novel));
}

TEST_F(RenameCommitTest, ATrashedSheetIsRetitledAndStaysInTheTrash)
{
    SheetPtr cut = addTrashedSheet(novel, u"Draft"_qs);

    // The sheet is found by its ID although it lies in the trash and not in the binder.
    commitRename(RenameRequest::sheet(cut->id()), u"Cut"_qs, *workspace);

    EXPECT_EQ(cut->title(), u"Cut"_qs);
    EXPECT_EQ(novel->trash(), QList<SheetPtr>{cut});
}

TEST_F(RenameCommitTest, ABlankTitleOrAGoneItemChangesNothing)
{
    // Covers a null string as well as one that is empty only after trimming.
    for (const QString& blank : {QString(), u" \t\n"_qs}) {
        commitRename(RenameRequest::project(novel->id()), blank, *workspace);
        commitRename(RenameRequest::group(group->id()), blank, *workspace);
        commitRename(RenameRequest::sheet(old->id()), blank, *workspace);
    }
    commitRename(RenameRequest::sheet(QUuid::createUuid()), u"New"_qs, *workspace);
    commitRename(RenameRequest(), u"New"_qs, *workspace);

    EXPECT_EQ(novel->title(), u"Novel"_qs);
    EXPECT_EQ(group->title(), u"Part"_qs);
    EXPECT_EQ(old->title(), u"Old"_qs);
    // None of the eight calls above may ask for a save.
    EXPECT_FALSE(takeSave(novel));
}

TEST_F(RenameCommitTest, AFolderThatCannotMoveIsReportedAndTheTitleStands)
{
    // The new folder would lie inside the one being moved, which can't work. The title is changed
    // regardless, so an error here doesn't mean the rename was undone.
    workspace->setRootURL(QDir(novel->folderURL()).filePath(u"inner library"_qs));
    QDir().mkpath(workspace->rootURL());

    const QString error = commitRename(RenameRequest::project(novel->id()), u"Renamed"_qs, *workspace);

    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(novel->title(), u"Renamed"_qs);
}

}  // namespace
