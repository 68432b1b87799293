/*
 * Writes small activity logs into temporary project folders and checks the totals computed from
 * them against a fixed clock. Some functions are handed that clock's time, while wordsToday() and
 * wordsThisWeek() take none and depend on the installed clock, so both must show the same moment.
 * Day totals are expected as local midnights, oldest first.
 */
#include "ActivityTotals.h"
#include "Clock.h"
#include "GoalsTestSupport.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace GoalsManager;

namespace {

// Three projects under a fixed clock in a zone five hours west of UTC, on
// Wednesday, 5 March 2025, 14:00 local time.
class ActivityTotalsTest : public ::testing::Test {
protected:
    // Days are added to a local date and time, so the hour stays as given; a negative count goes
    // back. Noon, the default, lies before the clock's 14:00, so at(0) is already past.
    QDateTime at(int daysFromToday, int hour = 12, int minute = 0, int second = 0) const
    {
        return localTime(2025, 3, 5, hour, minute, second).addDays(daysFromToday);
    }
    QDateTime startOfToday() const { return localTime(2025, 3, 5); }

    // The order of these members matters: the zone must be set before localTime() is called for
    // the clock, and dir must exist before projects takes its paths.
    ScopedTimeZone zone{"EST5EDT,M3.2.0,M11.1.0"};
    ManualClock clock{localTime(2025, 3, 5, 14, 0)};
    ScopedClock scopedClock{clock};
    QTemporaryDir dir;
    QStringList projects{dir.filePath("A"), dir.filePath("B"), dir.filePath("C")};
};

TEST_F(ActivityTotalsTest, TheStartOfTodayBelongsToTodayAndTheSecondBeforeToYesterday)
{
    writeActivity(projects[0], {{startOfToday(), 10}, {startOfToday().addSecs(-1), 7}});

    EXPECT_EQ(wordsToday(projects), 10);
    const QList<DayTotal> days = dayTotals(projects, 2, clock.now());
    EXPECT_EQ(days, (QList<DayTotal>{{at(-1, 0), 7}, {startOfToday(), 10}}));
}

TEST_F(ActivityTotalsTest, TodayCountsAnEntryStampedInTheCurrentSecond)
{
    writeActivity(projects[0], {{clock.now(), 3}, {clock.now().addSecs(1), 100}});

    EXPECT_EQ(wordsToday(projects), 3);
}

TEST_F(ActivityTotalsTest, TheWeekStartsOnSundayWhateverTheLocale)
{
    // 2 March 2025 is a Sunday, 8 March the Saturday after it.
    writeActivity(projects[0], {{localTime(2025, 3, 1, 23, 59, 59), 1}, {localTime(2025, 3, 2), 10}});
    writeActivity(projects[1], {{localTime(2025, 3, 8, 9, 0), 100}});
    struct Case {
        QDateTime now;
        qint64 words;
    };
    // The 1 word of Saturday 1 March is in none of these weeks, and the 100 of 8 March lie in the
    // future until that Saturday, hence 10 on Wednesday and 10 + 100 = 110 on Saturday.
    const Case cases[] = {
        {localTime(2025, 3, 2, 0, 0), 10},   // Sunday at its start
        {localTime(2025, 3, 5, 14, 0), 10},  // Wednesday
        {localTime(2025, 3, 8, 22, 0), 110}, // Saturday: the six days before count too
        {localTime(2025, 3, 9, 8, 0), 0},    // the next Sunday starts a new week
    };
    // German weeks begin on Monday. Taken from the locale, Wednesday's week would start on 3 March
    // and miss the 10 words of the 2nd.
    for (const char* localeName : {"en_US", "de_DE"}) {
        ScopedLocale locale{QLocale(QString::fromLatin1(localeName))};
        for (const Case& c : cases) {
            clock.set(c.now);
            EXPECT_EQ(wordsThisWeek(projects), c.words) << localeName << " " << qPrintable(c.now.toString());
        }
    }
}

TEST_F(ActivityTotalsTest, ThirtyDayTotalsOfEmptyLogsAreThirtyZerosEndingToday)
{
    const QList<DayTotal> days = dayTotals(projects, 30, clock.now());

    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days.first().day, at(-29, 0));
    EXPECT_EQ(days.last().day, startOfToday());
    for (const DayTotal& day : days)
        EXPECT_EQ(day.words, 0);
    EXPECT_TRUE(dayTotals(projects, 0, clock.now()).isEmpty());
}

TEST_F(ActivityTotalsTest, RecentActivityCoversTodayAndThe29DaysBefore)
{
    writeActivity(projects[0], {{at(-30, 23, 59), 1000}, {at(-29, 0), 20}, {at(2), 5}});
    // Days that sum to zero or below are no activity, but the chart shows them.
    writeActivity(projects[1], {{at(-3), 50}, {at(-3), -50}, {at(-2), -8}});

    // The entry two days ahead counts here, so the sum is 20 + 5 = 25 on two days. The day below
    // zero is skipped as a whole: its -8 is not subtracted.
    EXPECT_EQ(recentActivity(projects, 30, clock.now()), (RecentActivity{25, 2}));
    const QList<DayTotal> days = dayTotals(projects, 30, clock.now());
    // Index i is the day 29 - i days back, so 26 is three days ago.
    EXPECT_EQ(days[0].words, 20);
    EXPECT_EQ(days[26], (DayTotal{at(-3, 0), 0}));
    EXPECT_EQ(days[27], (DayTotal{at(-2, 0), -8}));
}

TEST_F(ActivityTotalsTest, TheSameDayInTwoProjectsIsOneDayWithTheSummedWords)
{
    writeActivity(projects[0], {{at(-1, 9), 30}});
    writeActivity(projects[1], {{at(-1, 20), 12}});

    EXPECT_EQ(recentActivity(projects, 30, clock.now()), (RecentActivity{42, 1}));
    EXPECT_EQ(dayTotals(projects, 2, clock.now()).first().words, 42);
    EXPECT_EQ(currentStreak(projects, clock.now()), 1);
}

TEST_F(ActivityTotalsTest, StreakEndsTodayOrYesterday)
{
    struct Case {
        const char* name;
        QList<int> daysAgo;
        QList<qint64> words;
        qint64 streak;
    };
    const Case cases[] = {
        {"today, yesterday and the day before", {0, 1, 2}, {5, 5, 5}, 3},
        {"yesterday and the day before", {1, 2}, {5, 5}, 2},
        {"two days ago only", {2}, {5}, 0},
        {"a gap", {0, 2, 3}, {5, 5, 5}, 1},
        {"no words", {0, 1}, {0, 0}, 0},
        {"nothing", {}, {}, 0},
    };
    for (const Case& c : cases) {
        QList<Activity> entries;
        for (qsizetype i = 0; i < c.daysAgo.size(); ++i)
            entries.append({at(-c.daysAgo[i]), c.words[i]});
        // Each case replaces the whole log. If entries of the first case stayed, the second would
        // still find words today and give 3.
        writeActivity(projects[0], entries);
        EXPECT_EQ(currentStreak(projects, clock.now()), c.streak) << c.name;
    }
}

TEST_F(ActivityTotalsTest, ADamagedLogCountsAsNothingAndTheOthersStillCount)
{
    // The stamp is 05:00 today in local time, so if this entry were read, today's sum would be 45.
    TestFiles::write(activityFilePath(projects[0]), "[{\"date\":\"2025-03-05T10:00:00.5Z\",\"words\":5}]");
    writeActivity(projects[2], {{at(0, 9), 40}, {at(-1, 9), 2}});

    EXPECT_EQ(wordsToday(projects), 40);
    EXPECT_EQ(wordsThisWeek(projects), 42);
    EXPECT_EQ(currentStreak(projects, clock.now()), 2);
    EXPECT_EQ(recentActivity(projects, 30, clock.now()), (RecentActivity{42, 2}));
}

TEST_F(ActivityTotalsTest, SumsBeyondThe64BitRangeSaturate)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    // Two projects overflow the sum of one day, and two such days overflow the sum over days, so
    // both additions have to stop at the maximum.
    writeActivity(projects[0], {{at(0, 9), max}, {at(-1, 9), max}});
    writeActivity(projects[1], {{at(0, 10), max}, {at(-1, 10), max}});

    EXPECT_EQ(wordsToday(projects), max);
    EXPECT_EQ(projectWordsToday(projects[0], clock.now()), max);
    EXPECT_EQ(dayTotals(projects, 1, clock.now()).first().words, max);
    EXPECT_EQ(recentActivity(projects, 30, clock.now()), (RecentActivity{max, 2}));
}

TEST_F(ActivityTotalsTest, ProjectWordsTodayCountsUpToNowInclusive)
{
    // Powers of two show which entries went into a sum: 6 is 2 + 4, while 1 would add yesterday's
    // last second and 8 the second after now.
    writeActivity(projects[0],
                  {{at(-1, 23, 59, 59), 1}, {startOfToday(), 2}, {clock.now(), 4}, {clock.now().addSecs(1), 8}});
    writeActivity(projects[1], {{clock.now(), 16}});

    EXPECT_EQ(projectWordsToday(projects[0], clock.now()), 6);
}

}  // namespace
