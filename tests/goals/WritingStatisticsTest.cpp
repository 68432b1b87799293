/*
 * Tests the figures and texts of the writing statistics, and the model that keeps them up to date.
 * Most tests fill projects and logs through the shared fixture, compute the values once at its
 * fixed clock and compare them with sums done by hand. One compares the single pass over the logs
 * with the separate library functions, which must agree. The model test changes its data several
 * times and then lets the event loop run, since recomputing is put off until then.
 */
#include "LocaleFormat.h"
#include "ProgressFixture.h"
#include "ProjectActivity.h"
#include "WritingStatistics.h"
#include "WritingStatisticsModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using GoalsManager::Activity;

// A few turns of the event loop, enough for any coalesced announcement.
void settle()
{
    // More than one turn, because handling an event can post another that waits for the next turn.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// The workspace, clock and helpers for projects, sheets and days come from the second base class.
class WritingStatisticsTest : public ::testing::Test, public ProgressFixture {
protected:
    // Uses the fixture's clock, so the results don't depend on the day the test runs.
    WritingStatistics compute(WritingGoals goals = {500, 3'500}) const
    {
        return WritingStatistics::compute(*workspace, goals, clock.now());
    }
};

TEST_F(WritingStatisticsTest, AnEmptyMonth)
{
    const ProjectPtr project = addProject(QStringLiteral("Novel"));
    writeActivity(project->folderURL(), {{daysAgo(40), 900}});  // outside the period
    const WritingStatistics values = compute();
    EXPECT_EQ(values.streak, 0);
    EXPECT_EQ(values.streakTitle, QStringLiteral("No streak yet"));
    EXPECT_EQ(values.streakSubtitle, QStringLiteral("Write something today to start one."));
    // Days without writing are kept as zero entries, so the chart has 30 bars even in an empty
    // month.
    EXPECT_EQ(values.dayTotals.size(), 30);
    EXPECT_FALSE(values.hasWriting);
    EXPECT_EQ(values.summaryText, QString::fromUtf8("0 words · 0 a day on average"));
    EXPECT_TRUE(values.bestText.isEmpty());
    EXPECT_TRUE(values.projects.isEmpty());
}

TEST_F(WritingStatisticsTest, StreakGoalsChartAndBestDay)
{
    const ProjectPtr novel = addProject(QStringLiteral("Novel"));
    const ProjectPtr stories = addProject(QStringLiteral("Stories"));
    // Today 1,234 words over two projects; yesterday nothing; the best day
    // (1,250) twice, the older of them named.
    writeActivity(novel->folderURL(), {{daysAgo(0, 8), 1'000}, {daysAgo(3), 1'250}, {daysAgo(28), 1'250}, {daysAgo(29), 4'666}});
    // An entry of 0 words doesn't make its day a writing day.
    writeActivity(stories->folderURL(), {{daysAgo(0, 9), 234}, {daysAgo(2), 0}});
    QSet<int> days;

    WritingStatistics values = compute({500, 3'500});
    // Yesterday has no words, so today alone makes the streak.
    EXPECT_EQ(values.streak, 1);
    EXPECT_EQ(values.streakTitle, QStringLiteral("1-day writing streak"));
    EXPECT_EQ(values.streakSubtitle, QStringLiteral("Days in a row with some writing. Keep it going!"));
    EXPECT_EQ(values.today.valueText, QStringLiteral("1,234 / 500 words"));
    // 1,234 of 500 would be about 2.5; the fraction stops at 1 so the bar can't overflow.
    EXPECT_DOUBLE_EQ(values.today.fraction, 1.0);
    EXPECT_TRUE(values.today.reached);
    // The week started on Sunday 2 March: today and the 1,250 of Sunday.
    EXPECT_EQ(values.week.valueText, QStringLiteral("2,484 / 3,500 words"));
    EXPECT_FALSE(values.week.reached);
    EXPECT_NEAR(values.week.fraction, 2'484.0 / 3'500.0, 1e-12);

    EXPECT_TRUE(values.hasWriting);
    EXPECT_EQ(values.dayTotals.last().words, 1'234);
    EXPECT_EQ(values.dayTotals.last().day, QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::UTC));
    // 1,234 + 1,250 + 1,250 + 4,666 = 8,400, and the average divides by all 30 days, not by the 4
    // with writing: 280.
    EXPECT_EQ(values.summaryText, QString::fromUtf8("8,400 words · 280 a day on average"));
    EXPECT_EQ(values.bestText, QStringLiteral("Best: 4,666 on Feb 4"));

    // Writing the log again replaces it, so the 4,666 are gone and the two days with 1,250 tie for
    // best.
    writeActivity(novel->folderURL(), {{daysAgo(0, 8), 1'000}, {daysAgo(3), 1'250}, {daysAgo(28), 1'250}});
    EXPECT_EQ(compute().bestText, QStringLiteral("Best: 1,250 on Feb 5"));

    // A daily goal of 0: "… / 0 words", an empty bar that counts as reached.
    values = compute({0, 0});
    EXPECT_EQ(values.today.valueText, QStringLiteral("1,234 / 0 words"));
    EXPECT_DOUBLE_EQ(values.today.fraction, 0.0);
    EXPECT_TRUE(values.today.reached);
    EXPECT_EQ(values.dailyGoal, 0);
}

TEST_F(WritingStatisticsTest, OnePassGivesWhatTheLibraryFunctionsGive)
{
    const ProjectPtr novel = addProject(QStringLiteral("Novel"));
    const ProjectPtr stories = addProject(QStringLiteral("Stories"));
    addProject(QStringLiteral("Empty"));
    QList<Activity> entries;
    // Every second day has words, running past the 30-day period so that older entries have to be
    // left out.
    for (int day = 0; day < 45; day += 2)
        entries.append({daysAgo(day, day % 24), 100 + day});
    entries.append({clock.now().addSecs(3'600), 70});  // later today: counted by the day, not by "today"
    writeActivity(novel->folderURL(), entries);
    // These fill yesterday, which the novel's log skips, so the streak can only be right if the
    // projects are combined.
    writeActivity(stories->folderURL(), {{daysAgo(1), 30}, {daysAgo(2), 40}});
    // A log that can't be parsed must count as empty and leave the figures of the other projects
    // alone.
    TestFiles::write(GoalsManager::activityFilePath(dir.filePath(QStringLiteral("Empty"))), "not a log");

    const WritingStatistics values = compute();
    const QDateTime now = clock.now();
    EXPECT_EQ(values.dayTotals, GoalsManager::dayTotals(*workspace, 30, now));
    EXPECT_EQ(values.streak, GoalsManager::currentStreak(*workspace, now));
    EXPECT_EQ(values.today.written, GoalsManager::wordsToday(*workspace));
    EXPECT_EQ(values.week.written, GoalsManager::wordsThisWeek(*workspace));
    // Today, yesterday from the stories, and the day before; three days ago neither project has an
    // entry.
    EXPECT_EQ(values.streak, 3);
}

TEST_F(WritingStatisticsTest, ProjectRows)
{
    const ProjectPtr novel = addProject(QStringLiteral("  Novel "), 80'000);
    novel->setColorName(QStringLiteral("green"));
    novel->setIconName(QStringLiteral("book"));
    addSheet(novel, 41'200);
    // Neither this reference sheet nor the trashed one below may add to the 41,200 words in the
    // row.
    addSheet(novel, 9'000)->setIsReference(true);
    novel->setTrash({SheetRef::create({.id = QUuid::createUuid(), .wordCount = 5'000})});
    novel->setDeadline(QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC));

    // The next three get no row: one has no goal, one has a goal of 0, and one is archived.
    addProject(QStringLiteral("No goal"));
    addProject(QStringLiteral("Zero goal"), 0);
    addProject(QStringLiteral("Archived"), 100)->setIsArchived(true);
    const ProjectPtr late = addProject(QStringLiteral("Late"), 1'000);
    addSheet(late, 10);
    late->setDeadline(daysAgo(1));
    const ProjectPtr done = addProject(QStringLiteral("Done late"), 1'000);
    addSheet(done, 1'000);
    done->setDeadline(daysAgo(1));

    const WritingStatistics values = compute();
    // Must hold before the rows are read by index below.
    ASSERT_EQ(values.projects.size(), 3);
    const WritingStatistics::ProjectRow& row = values.projects[0];
    EXPECT_EQ(row.id, novel->id());
    EXPECT_EQ(row.title, QStringLiteral("  Novel "));
    EXPECT_EQ(row.iconName, QStringLiteral("book"));
    EXPECT_EQ(row.colorName, QStringLiteral("green"));
    EXPECT_EQ(row.valueText, QStringLiteral("41,200 / 80,000"));
    EXPECT_NEAR(row.fraction, 41'200.0 / 80'000.0, 1e-12);
    EXPECT_TRUE(row.hasDeadline);
    // Nine days are left, yet the pace below uses ten, because today counts as a writing day too.
    EXPECT_EQ(row.deadlineText, QString::fromUtf8("Deadline: Mar 14, 2025 (9 days left)"));
    // 38,800 words over 10 days.
    EXPECT_EQ(row.paceText, QString::fromUtf8("≈ 3,880 words a day"));
    EXPECT_FALSE(row.overdue);

    // No icon was set for this project, so the default name appears.
    EXPECT_EQ(values.projects[1].iconName, QStringLiteral("folder"));
    // The deadline was yesterday and 990 words are missing: overdue, with no day left to spread
    // them over.
    EXPECT_TRUE(values.projects[1].overdue);
    EXPECT_TRUE(values.projects[1].paceText.isEmpty());
    // The deadline has passed here too, but a reached goal is not overdue.
    EXPECT_FALSE(values.projects[2].overdue);
    EXPECT_TRUE(values.projects[2].reached);
}

TEST_F(WritingStatisticsTest, GermanNumbersAndTheWeekStillStartsOnSunday)
{
    ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    const ProjectPtr novel = addProject(QStringLiteral("Roman"));
    // Sunday 2 March counts for the week, Saturday 1 March does not.
    writeActivity(novel->folderURL(), {{daysAgo(3), 1'000}, {daysAgo(4), 5'000}, {daysAgo(0), 234}});
    const WritingStatistics values = compute({500, 3'500});
    // 1,000 + 234. A week starting on Monday, as is usual in Germany, would leave just the 234.
    EXPECT_EQ(values.week.valueText, QStringLiteral("1.234 / 3.500 words"));
    EXPECT_EQ(WritingStatistics::dayText(values.dayTotals.last().day), QStringLiteral("5. März"));
}

TEST(LocaleFormatTest, MonthDay)
{
    // The locale decides the order of day and month as well as the month's name.
    EXPECT_EQ(LocaleFormat::monthDay(QDate(2025, 3, 7), QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Mar 7"));
    EXPECT_EQ(LocaleFormat::monthDay(QDate(2025, 12, 31), QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QStringLiteral("31 Dec"));
}

TEST_F(WritingStatisticsTest, TheModelRecomputesOnceForABurstOfChanges)
{
    const ProjectPtr novel = addProject(QStringLiteral("Novel"), 1'000);
    const SheetPtr sheet = addSheet(novel, 100);
    WritingStatisticsModel model(*workspace);
    model.setGoals({500, 3'500});
    // Lets the first computation finish, so the count taken next covers nothing but the burst.
    settle();
    const int before = model.recomputations();
    EXPECT_EQ(model.values().today.goal, 500);

    // Recording words fills the log and doesn't touch the sheet, whose count is set separately in
    // the next line.
    GoalsManager::recordWords(50, *novel);
    sheet->setWordCount(150);
    novel->setWordCountGoal(2'000);
    model.setGoals({600, 3'500});
    // No event has been handled yet, so nothing may have been recomputed. This shows that changes
    // are put off rather than handled one by one.
    EXPECT_EQ(model.recomputations(), before);
    settle();
    // Four changes of different kinds, to the log, a sheet, the project and the goals, lead to a
    // single recomputation.
    EXPECT_EQ(model.recomputations(), before + 1);
    EXPECT_EQ(model.values().today.valueText, QStringLiteral("50 / 600 words"));
    EXPECT_EQ(model.values().projects.first().valueText, QStringLiteral("150 / 2,000"));

    // Archiving alone must also reach the model, and it removes the only row.
    novel->setIsArchived(true);
    settle();
    EXPECT_TRUE(model.values().projects.isEmpty());
}

}  // namespace
