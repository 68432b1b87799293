/*
 * Drives the project dialog's form model against a real library folder: tests fill in a form,
 * commit it to a workspace, and read the outcome from the project or from its project.json. A form
 * built without a project adds a new one at each commit, while a form built from a project changes
 * that project in place. Weekdays are numbers from 1 for Sunday to 7 for Saturday.
 */
#include "LibraryFixture.h"
#include "ProjectDialogModel.h"
#include "ScopedLocale.h"
#include "TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class ProjectDialogModelTest : public LibraryFixture {
protected:
    // Reads the file from disk at each call, so a check made through it proves that the commit has
    // been written and not only held in memory. Text that does not parse gives an empty object.
    QJsonObject manifest(const ProjectPtr& project)
    {
        return QJsonDocument::fromJson(TestFiles::read(project->folderURL() + u"/project.json"_qs)).object();
    }
};

TEST_F(ProjectDialogModelTest, NewProjectsTakeTheFormAndABlankNameBecomesNewProject)
{
    ProjectDialogModel blank;
    blank.name = u"   "_qs;
    EXPECT_EQ(blank.headerName(), u"Untitled Project"_qs);
    EXPECT_EQ(blank.commit(*workspace).project->title(), u"New Project"_qs);
    // The same form is committed a second time. The fallback title is taken by then, so it gets a
    // number.
    EXPECT_EQ(blank.commit(*workspace).project->title(), u"New Project 2"_qs);

    ProjectDialogModel form;
    form.name = u"Saga"_qs;
    form.iconName = u"globe"_qs;
    form.colorKey = u"teal"_qs;
    form.projectDescription = u"  Draft "_qs;
    form.goal = 50000;
    form.hasDeadline = true;
    form.deadline = QDate(2027, 3, 1);
    // A new form starts with the whole week on, so this toggle takes Sunday out and leaves 2 to 7.
    form.toggleDay(1);
    const ProjectPtr saga = form.commit(*workspace).project;
    ASSERT_TRUE(saga);
    const QJsonObject stored = manifest(saga);
    EXPECT_EQ(stored[u"icon"_qs].toString(), u"globe"_qs);
    EXPECT_EQ(stored[u"color"_qs].toString(), u"teal"_qs);
    EXPECT_EQ(stored[u"description"_qs].toString(), u"Draft"_qs);
    EXPECT_EQ(stored[u"wordCountGoal"_qs].toInt(), 50000);
    EXPECT_EQ(saga->deadline(), QDate(2027, 3, 1).startOfDay());
    EXPECT_EQ(saga->writingDays(), (QSet<int>{2, 3, 4, 5, 6, 7}));
}

TEST_F(ProjectDialogModelTest, GoalsDaysAndTheEditForm)
{
    const ProjectPtr novel = addProject(u"Novel"_qs);
    novel->setWordCountGoal(1000);
    novel->setIconName(u"globe"_qs);
    ProjectDialogModel edit(novel);
    EXPECT_EQ(edit.heading(), u"Edit Project"_qs);
    EXPECT_EQ(edit.collapsedIcons(),
              (QStringList{"folder", "books.vertical", "book.closed", "doc.text", "globe"}));
    EXPECT_EQ(edit.writingDays.size(), 7);

    // The last day stays on.
    for (int day = 1; day <= 7; ++day)
        edit.toggleDay(day);
    // Days 1 to 6 go one after the other. The toggle of 7 would empty the set and is refused.
    EXPECT_EQ(edit.writingDays, QSet<int>{7});

    struct Row {
        qint64 typed;
        std::optional<qint64> stored;
    };
    // Zero and a negative number both clear the goal, and 2500000 is stored as typed.
    for (const Row& row : {Row{0, std::nullopt}, Row{-5, std::nullopt}, Row{2500000, 2500000}}) {
        edit.goal = row.typed;
        edit.name.clear();  // a cleared name keeps the title
        ASSERT_TRUE(edit.commit(*workspace).project);
        EXPECT_EQ(novel->wordCountGoal(), row.stored) << row.typed;
        EXPECT_EQ(novel->title(), u"Novel"_qs);
    }
    edit.name = u"Saga"_qs;
    edit.writingDays = {1, 2, 3, 4, 5, 6, 7};
    edit.commit(*workspace);
    EXPECT_EQ(novel->title(), u"Saga"_qs);
    // A new title changes the folder's path as well, so a path read before the commit no longer
    // holds.
    EXPECT_TRUE(novel->folderURL().endsWith(u"/Saga"_qs));
    // A full week is stored as no set at all, not as a set of seven days.
    EXPECT_EQ(novel->writingDays(), std::nullopt);
}

TEST_F(ProjectDialogModelTest, WeekdaysStartOnTheLocalesFirstDay)
{
    EXPECT_EQ(ProjectDialogModel::weekdayOrder(QLocale(u"en_US"_qs)), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ProjectDialogModel::weekdayOrder(QLocale(u"de_DE"_qs)), (QList<int>{2, 3, 4, 5, 6, 7, 1}));
}

TEST_F(ProjectDialogModelTest, AProjectThatCannotBeMadeAddsNothingAndSaysWhy)
{
    // A file standing where the library folder must be.
    TestFiles::write(root() + u"/Blocked"_qs, "x");
    // Creating the workspace goes through even though a file has its path; the error turns up at
    // the commit.
    const WorkspacePtr blocked = Workspace::create(root() + u"/Blocked"_qs);
    ProjectDialogModel form;
    form.name = u"Saga"_qs;
    const ProjectDialogModel::CommitResult result = form.commit(*blocked);
    EXPECT_FALSE(result.project);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(blocked->projects().isEmpty());
}

}  // namespace
