/*
 * Tests the functions that take a whole project or workspace and gather the folder, sheets, goal
 * and log for the calculations behind them. The fixture builds a small library on disk in a
 * temporary folder, with a fixed clock in UTC and its own activity monitor installed as the shared
 * one. Tests then write activity logs into the project folders and compare the totals, pace,
 * length and caption with figures worked out by hand. Both projects get entries in several tests,
 * so that a mix-up between project and library scope shows in the sums.
 */
#include "ActivityLog.h"
#include "BookLength.h"
#include "Clock.h"
#include "DeadlineText.h"
#include "GoalsTestSupport.h"
#include "ProjectActivity.h"
#include "ProjectGoals.h"
#include "SheetMeta.h"
#include "TestFiles.h"
#include "WorkspaceModels.h"
#include "WritingActivityMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace GoalsManager;

namespace {

// Two projects in a library; "Novel" has a sheet at the top, one inside
// nested groups, a reference sheet and a trashed sheet, each with a file.
class ProjectAdapters : public ::testing::Test {
protected:
    // The members are ready before this body runs, so the sheets can already be written into the
    // novel's folder.
    ProjectAdapters()
    {
        WritingActivityMonitor::setShared(&monitor);
        const SheetPtr top = sheet(QStringLiteral("Top"), 1200, "<p>Top text.</p>");
        const SheetPtr nested = sheet(QStringLiteral("Nested"), 800, "<p>Deep.</p>");
        const SheetPtr reference = sheet(QStringLiteral("Research"), 5000, "<p>Not counted.</p>");
        reference->setIsReference(true);
        const SheetPtr trashed = sheet(QStringLiteral("Cut"), 3000, "<p>Gone.</p>");
        const GroupPtr inner = GroupRef::create({.id = QUuid::createUuid(), .title = QStringLiteral("Inner"), .children = {BinderItem(nested)}});
        const GroupPtr outer = GroupRef::create({.id = QUuid::createUuid(), .title = QStringLiteral("Outer"), .children = {BinderItem(inner)}});
        // The binder order matters: the manuscript test expects the top sheet before the one
        // nested two groups deep. Trashed sheets are kept in a list apart from the binder.
        novel->setItems({BinderItem(top), BinderItem(outer), BinderItem(reference)});
        novel->setTrash({trashed});
        workspace->setProjects({novel, stories});
    }
    // The shared pointer is cleared here because the destructor body runs before the monitor
    // member is destroyed; otherwise it would dangle between tests.
    ~ProjectAdapters() override { WritingActivityMonitor::setShared(nullptr); }

    static ProjectPtr makeProject(const QString& folder)
    {
        // The title is the last part of the folder path, so the folder "Novel" gives the project
        // "Novel".
        return ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder, .title = QFileInfo(folder).fileName()});
    }

    // Makes the sheet and its file together, always under the novel's folder. The word count is
    // the number passed in and is not derived from the text, so word and character figures can be
    // checked independently.
    SheetPtr sheet(const QString& title, qint64 words, const QByteArray& text)
    {
        const SheetPtr made = SheetRef::create(
            {.id = QUuid::createUuid(), .title = title, .fileName = title + ".html", .wordCount = words});
        TestFiles::write(novel->folderURL() + "/sheets/" + made->fileName(),
                         embedMetaBlock(QString::fromUtf8(text), *made).toUtf8());
        return made;
    }

    // Declaration order is construction order: the zone and clock come before the rest, and the
    // temporary folder comes before the workspace and projects whose paths lie in it.
    ScopedTimeZone zone{"UTC0"};
    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC)};  // a Wednesday
    ScopedClock scopedClock{clock};
    WritingActivityMonitor monitor;
    QTemporaryDir dir;
    WorkspacePtr workspace = Workspace::create(dir.path());
    ProjectPtr novel = makeProject(dir.filePath(QStringLiteral("Novel")));
    ProjectPtr stories = makeProject(dir.filePath(QStringLiteral("Stories")));
};

TEST_F(ProjectAdapters, RecordingGoesIntoThatProjectsFolder)
{
    QSignalSpy changes(&monitor, &WritingActivityMonitor::revisionChanged);

    recordWords(120, *stories);

    EXPECT_EQ(loadActivity(*stories), (QList<Activity>{{clock.now(), 120}}));
    EXPECT_TRUE(QFileInfo::exists(activityFilePath(stories->folderURL())));
    EXPECT_FALSE(QFileInfo::exists(activityFilePath(novel->folderURL())));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(monitor.revision(), 1);

    // Recording zero words must not announce a change, so the revision stays at 1.
    recordWords(0, *stories);
    EXPECT_EQ(monitor.revision(), 1);
}

TEST_F(ProjectAdapters, LibraryTotalsCountEveryProjectInLibraryOrder)
{
    EXPECT_EQ(projectFolders(*workspace), (QStringList{novel->folderURL(), stories->folderURL()}));

    const QDateTime monday(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
    const QDateTime saturday(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    // The entries lie on Saturday, Monday and today, a Wednesday, with none on Tuesday. That gap
    // ends the streak at 1.
    writeActivity(novel->folderURL(), {{saturday, 50}, {monday, 100}, {clock.now(), 10}});
    writeActivity(stories->folderURL(), {{monday, 1}, {clock.now().addSecs(-60), 5}});

    EXPECT_EQ(wordsToday(*workspace), 15);
    // Monday's 100 + 1 and today's 15 make 116; Saturday's 50 belong to the week before.
    EXPECT_EQ(wordsThisWeek(*workspace), 116);
    // The start is included and the end is not: Saturday's 50 count, while the entries at exactly
    // Monday 9:00 don't.
    EXPECT_EQ(wordsBetween(*workspace, saturday, monday), 50);
    // 50 + 101 + 15 = 166 words on 3 different days.
    EXPECT_EQ(recentActivity(*workspace, 30, clock.now()), (RecentActivity{166, 3}));
    EXPECT_EQ(dayTotals(*workspace, 3, clock.now()).last(), (DayTotal{clock.now().date().startOfDay(), 15}));
    EXPECT_EQ(currentStreak(*workspace, clock.now()), 1);
    EXPECT_EQ(projectWordsToday(*stories, clock.now()), 5);
}

TEST_F(ProjectAdapters, TheManuscriptIsTheBindersSheetsThatAreNotReferences)
{
    const QList<ManuscriptSheet> sheets = manuscriptSheets(*novel);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].filePath, novel->folderURL() + "/sheets/Top.html");
    EXPECT_EQ(sheets[1].filePath, novel->folderURL() + "/sheets/Nested.html");
    EXPECT_EQ(manuscriptWords(sheets), 2000);

    // The meta blocks add no characters: "Top text." and "Deep." only.
    EXPECT_EQ(BookLength::compute(*novel).result(), (BookLength{2000, 14}));
}

TEST_F(ProjectAdapters, PaceCountsTheManuscriptAndTodaysWordsOfTheProject)
{
    EXPECT_EQ(pace(*novel, clock.now()), std::nullopt) << "no goal, no deadline";

    novel->setWordCountGoal(50'000);
    novel->setDeadline(clock.now().addDays(30));
    writeActivity(novel->folderURL(), {{clock.now().addSecs(-3600), 1000}});
    // These 999 words belong to the other project and must not change the novel's pace.
    writeActivity(stories->folderURL(), {{clock.now().addSecs(-3600), 999}});

    const std::optional<WritingPace> result = pace(*novel, clock.now());
    // Stops the test here if there is no pace, since the lines below read through the optional.
    ASSERT_TRUE(result);
    // 50,000 − (2,000 − 1,000 written today) over 31 writing days.
    EXPECT_EQ(result->perDay, 1581);
    EXPECT_EQ(result->writtenToday, 1000);
    EXPECT_EQ(result->writingDaysLeft, 31);
    EXPECT_TRUE(result->everyDay);

    // Days are numbered from Sunday as 1, so this set is Monday to Friday.
    novel->setWritingDays(QSet<int>{2, 3, 4, 5, 6});
    EXPECT_FALSE(pace(*novel, clock.now())->everyDay);
}

TEST_F(ProjectAdapters, TheCaptionShowsTheManuscriptsWordsOfTheGoal)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(projectProgressCaption(*novel, english), QString());

    novel->setWordCountGoal(80'000);
    EXPECT_EQ(projectProgressCaption(*novel, english), QStringLiteral("2,000 / 80,000 words"));

    // The goal is removed first so that the deadline stands alone in the caption.
    novel->setWordCountGoal(std::nullopt);
    const QDateTime deadline = clock.now().addDays(3);
    novel->setDeadline(deadline);
    EXPECT_EQ(projectProgressCaption(*novel, english), deadlineText(deadline, clock.now(), english));
}

}  // namespace
