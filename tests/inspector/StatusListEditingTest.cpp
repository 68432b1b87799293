/*
 * Checks the editing rules behind a project's status list: what a row shows once its draft is
 * committed, how added statuses are named, and when deleting or restoring may go ahead without a
 * question. The tests judge a call both by what it returns and by reading the project back. False
 * from the two "without asking" calls means the list is still as it was and the user has to be
 * asked first.
 */
#include "LibraryFixture.h"
#include "StatusListEditing.h"
#include "StatusOperations.h"
#include "StatusProgress.h"

#include <gtest/gtest.h>

namespace {

class StatusListEditingTest : public LibraryFixture {
protected:
    ProjectPtr novel = addProject(u"Novel"_qs);
};

TEST_F(StatusListEditingTest, CommittingARowShowsWhatTheRenameRulesStored)
{
    const StatusDef custom = addStatus(u"Plotted"_qs, *novel);
    struct Row {
        QString id;
        QString draft;
        QString shown;
    };
    // Runs of spaces shrink to one before the name is cut to 40 characters; cutting first would
    // leave a shorter name than the one expected below.
    const QString longName = u"A  very  long  name  that  goes  on  and  on  beyond  forty"_qs;
    // The rows run in order on one project, so a refused draft shows the name that the rows before
    // it left behind.
    for (const Row& row : {
             Row{custom.id, u""_qs, u"Plotted"_qs},               // a custom status refuses an empty name
             Row{u"to-do"_qs, u""_qs, u"To Do"_qs},               // a built-in one goes back to its name
             Row{u"to-do"_qs, u"done"_qs, u"To Do"_qs},           // another status's name is refused
             Row{u"to-do"_qs, u"  Ideas   here "_qs, u"Ideas here"_qs},
             Row{custom.id, longName, u"A very long name that goes on and on bey"_qs},
         }) {
        EXPECT_EQ(StatusListEditing::commitRow(row.id, row.draft, *novel), row.shown) << row.draft.toStdString();
    }
    EXPECT_EQ(novel->status(custom.id)->name, u"A very long name that goes on and on bey"_qs);

    // A status gone meanwhile is skipped and the draft kept.
    deleteStatus(custom.id, *novel);
    EXPECT_EQ(StatusListEditing::commitRow(custom.id, u"typed"_qs, *novel), u"typed"_qs);
}

TEST_F(StatusListEditingTest, AddingNamesNewStatusesApart)
{
    QStringList names;
    // Each pass adds to the same project, so the next call finds the earlier name taken and moves
    // on to 2, then 3.
    for (int i = 0; i < 3; ++i)
        names.append(novel->status(StatusListEditing::addNewStatus(*novel))->displayName());
    EXPECT_EQ(names, (QStringList{u"New Status"_qs, u"New Status 2"_qs, u"New Status 3"_qs}));
}

TEST_F(StatusListEditingTest, DeletingAskedOnlyWhenTheStatusIsInUse)
{
    const StatusDef unused = addStatus(u"Unused"_qs, *novel);
    EXPECT_TRUE(StatusListEditing::deleteWithoutAsking(unused.id, *novel));
    EXPECT_FALSE(novel->status(unused.id));

    for (const QString& title : {u"A"_qs, u"B"_qs, u"C"_qs})
        addSheet(novel, title)->setStatus(u"done"_qs);
    EXPECT_FALSE(StatusListEditing::deleteWithoutAsking(u"done"_qs, *novel));
    EXPECT_TRUE(novel->status(u"done"_qs));
    EXPECT_EQ(StatusListEditing::deleteMessage(statusUsageCount(u"done"_qs, *novel)),
              u"3 sheets and groups have this status. They go back to No Status."_qs);
    EXPECT_EQ(StatusListEditing::deleteTitle(u"Done"_qs), u"Delete “Done”?"_qs);
}

TEST_F(StatusListEditingTest, RestoringDefaultsAsksOnlyWhenCustomStatusesAreInUse)
{
    EXPECT_TRUE(StatusListEditing::isDefaultList(novel->statuses()));
    renameStatus(u"to-do"_qs, u"Someday"_qs, *novel);
    EXPECT_FALSE(StatusListEditing::isDefaultList(novel->statuses()));
    // A renamed built-in status alone needs no question, so this call restores the list itself.
    EXPECT_TRUE(StatusListEditing::restoreWithoutAsking(*novel));
    EXPECT_TRUE(StatusListEditing::isDefaultList(novel->statuses()));

    const StatusDef custom = addStatus(u"Plotted"_qs, *novel);
    const SheetPtr sheet = addSheet(novel, u"A"_qs);
    sheet->setStatus(custom.id);
    EXPECT_FALSE(StatusListEditing::restoreWithoutAsking(*novel));
    // Six defaults plus the custom one: the refused restore removed nothing.
    EXPECT_EQ(novel->statuses().size(), 7);

    // Clears the saves noted so far, so that the check below can only see the one from restoring.
    takeSave(novel);
    StatusListEditing::restoreDefaultStatuses(*novel);
    EXPECT_TRUE(StatusListEditing::isDefaultList(novel->statuses()));
    // The custom status left the list, so the sheet that used it falls back to none.
    EXPECT_EQ(sheet->status(), std::nullopt);
    EXPECT_TRUE(takeSave(novel));

    // With no statuses at all, restoring needs no question.
    novel->setStatuses({});
    EXPECT_TRUE(StatusListEditing::restoreWithoutAsking(*novel));
    EXPECT_EQ(novel->statuses().size(), 6);
}

}  // namespace
