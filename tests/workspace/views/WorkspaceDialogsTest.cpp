/*
 * Checks the rename dialog and the trash confirmation against a workspace from the library
 * fixture. Every test starts with one project, "Novel", holding one sheet, "Old", and drives the
 * dialogs by clicking their buttons. Results are read back from the model, from signals and from a
 * counter raised by the follow-up callback.
 */
#include "LibraryFixture.h"
#include "ProjectTrashConfirmation.h"
#include "RenameDialog.h"
#include "TestFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WorkspaceDialogsTest : public LibraryFixture {
protected:
    // This body runs before the holder members and the fixture's base are destroyed, so dialogs
    // still open are closed while the objects they use exist. The holders are skipped because they
    // are members, not dialogs left by a test.
    ~WorkspaceDialogsTest() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &holder && window != &otherHolder)
                window->close();
    }

    QWidget holder;
    QWidget otherHolder;
    // Members are initialised in declaration order, so novel must stay above sheet, which is added
    // to it.
    ProjectPtr novel = addProject(u"Novel"_qs);
    SheetPtr sheet = addSheet(novel, u"Old"_qs);
};

TEST_F(WorkspaceDialogsTest, RenameOpensWithTheTitleAndSavesTheTrimmedText)
{
    RenameDialog dialog(*workspace, &holder);
    QSignalSpy cleared(&dialog, &RenameDialog::requestCleared);

    dialog.setRequest(RenameRequest::sheet(sheet->id()));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), u"Rename"_qs);
    EXPECT_EQ(dialog.field()->placeholderText(), u"Title"_qs);
    EXPECT_EQ(dialog.field()->text(), u"Old"_qs);
    EXPECT_EQ(dialog.cancelButton()->text(), u"Cancel"_qs);
    EXPECT_EQ(dialog.saveButton()->text(), u"Save"_qs);

    // A new request while open refills the field.
    dialog.setRequest(RenameRequest::project(novel->id()));
    EXPECT_EQ(dialog.field()->text(), u"Novel"_qs);
    // Back to the sheet, because saving applies to the latest request and the title checked below
    // is the sheet's.
    dialog.setRequest(RenameRequest::sheet(sheet->id()));

    // Only the ends are trimmed: the two spaces between the words survive, giving "New  title".
    dialog.field()->setText(u"  New  title \n"_qs);
    dialog.saveButton()->click();
    EXPECT_EQ(sheet->title(), u"New  title"_qs);
    EXPECT_FALSE(dialog.isVisible());
    // Three requests were set but only the save cleared one, so replacing a request while open
    // does not emit this signal.
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(dialog.request().isNone());
}

TEST_F(WorkspaceDialogsTest, CancelRenamesNothingAndEachHolderOpensOnlyItsOwn)
{
    RenameDialog sidebar(*workspace, &holder);
    // Both dialogs share the workspace, so only the request set on each one can decide which
    // opens.
    RenameDialog list(*workspace, &otherHolder);
    QSignalSpy cleared(&sidebar, &RenameDialog::requestCleared);

    sidebar.setRequest(RenameRequest::sheet(sheet->id()));
    EXPECT_TRUE(sidebar.isVisible());
    EXPECT_FALSE(list.isVisible());

    sidebar.field()->setText(u"Other"_qs);
    sidebar.cancelButton()->click();
    EXPECT_EQ(sheet->title(), u"Old"_qs);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(sidebar.isVisible());
}

TEST_F(WorkspaceDialogsTest, MoveToTrashSendsTheFolderAwayThenRunsTheFollowUp)
{
    int followUps = 0;
    auto* confirmation = new ProjectTrashConfirmation(novel, *workspace, [&] { ++followUps; }, &holder);
    EXPECT_EQ(confirmation->text(), u"Move “Novel” to the Trash?"_qs);
    EXPECT_EQ(confirmation->informativeText(),
              u"The project folder and all its sheets go to the Trash, where you can still recover them."_qs);
    // open() returns at once, unlike exec(), so the test can go on and click the button itself.
    confirmation->open();
    confirmation->trashButton()->click();

    EXPECT_TRUE(workspace->projects().isEmpty());
    EXPECT_EQ(followUps, 1);
}

TEST_F(WorkspaceDialogsTest, ARefusedTrashKeepsTheProjectAndSkipsTheFollowUp)
{
    // A file where the home Trash folder must be.
    TestFiles::write(temporary.filePath(u"data/Trash"_qs), "not a folder");
    int followUps = 0;
    auto* confirmation = new ProjectTrashConfirmation(novel, *workspace, [&] { ++followUps; }, &holder);
    // The spy must be connected before the click, or the refusal would be missed.
    QSignalSpy refused(confirmation, &ProjectTrashConfirmation::trashRefused);
    confirmation->open();
    confirmation->trashButton()->click();

    // An assertion that stops the test, since first() on the next line needs a recorded signal.
    ASSERT_EQ(refused.count(), 1);
    // Only the start is compared; the text after the colon is left open.
    EXPECT_TRUE(refused.first().first().toString().startsWith(u"Couldn't move “Novel” to the Trash: "_qs));
    EXPECT_EQ(workspace->projects(), QList<ProjectPtr>{novel});
    EXPECT_EQ(followUps, 0);
}

TEST_F(WorkspaceDialogsTest, CancelDoesNeither)
{
    int followUps = 0;
    auto* confirmation = new ProjectTrashConfirmation(novel, *workspace, [&] { ++followUps; }, &holder);
    confirmation->open();
    // The default button is the cancelling one, so pressing Enter leaves the project in place.
    confirmation->defaultButton()->click();
    EXPECT_EQ(workspace->projects(), QList<ProjectPtr>{novel});
    EXPECT_EQ(followUps, 0);
}

}  // namespace
