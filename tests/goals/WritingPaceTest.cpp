/*
 * Tests how many words a day and a week are needed to reach a goal by a deadline, and the text
 * that describes the deadline. The core calculation gets everything as arguments, including the
 * current time, and is checked with a table of cases. A second test goes through the variant that
 * reads today's words from a project's log. The fixture sets a Central European zone for each
 * test, because days are counted by the local calendar and some spans cross the change to summer
 * time.
 */
#include "ActivityLog.h"
#include "DeadlineText.h"
#include "GoalsTestSupport.h"
#include "WritingPace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace GoalsManager;

namespace {

// Days are numbered 1 for Sunday to 7 for Saturday.
const QSet<int> mondayToFriday{2, 3, 4, 5, 6};

class WritingPaceTest : public ::testing::Test {
protected:
    ScopedTimeZone zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

// 3 March 2025 is a Monday.
struct PaceCase {
    const char* name;
    // Includes the words written today; the calculation takes those off again to find where the
    // day began.
    qint64 currentWords;
    qint64 writtenToday;
    qint64 goal;
    QDateTime deadline;
    // An empty set means every day, while a set without any number from 1 to 7 leaves no day to
    // write on.
    QSet<int> writingDays;
    QDateTime now;
    // Empty when no pace can be given. Otherwise the values are words a day, words a week, words
    // written today, whether today is a writing day, the next writing day if it isn't, the writing
    // days left, and whether every day is one.
    std::optional<WritingPace> expected;
};

TEST_F(WritingPaceTest, Examples)
{
    const QDateTime wednesday = localTime(2025, 3, 5, 14, 0);
    const QDateTime monday = localTime(2025, 3, 3, 14, 0);
    const QDateTime saturday = localTime(2025, 3, 8, 10, 0);
    // The words left at the start of today are spread over the writing days from today up to and
    // including the deadline's date. In the first case 50,000 − 19,000 = 31,000 over 31 days gives
    // 1,000. The weekly figure covers the writing days of a week but never exceeds what is left:
    // 50 a day would be 350, capped at 100. The deadline's time of day plays no part, so one that
    // passed an hour ago still leaves today.
    const PaceCase cases[] = {
        {"every day, 31 days left", 20'000, 1'000, 50'000, wednesday.addDays(30), {}, wednesday,
         WritingPace{1'000, 7'000, 1'000, true, std::nullopt, 31, true}},
        {"Monday to Friday, 20 writing days", 0, 0, 10'000, localTime(2025, 3, 28, 9, 0), mondayToFriday, monday,
         WritingPace{500, 2'500, 0, true, std::nullopt, 20, false}},
        {"a week capped at the remaining words", 0, 0, 100, wednesday.addDays(1), {1, 2, 3, 4, 5, 6, 7}, wednesday,
         WritingPace{50, 100, 0, true, std::nullopt, 2, true}},
        {"half a word a day rounds up, 2.5 a week away from zero", 0, 0, 3, localTime(2025, 3, 10), mondayToFriday,
         monday, WritingPace{1, 3, 0, true, std::nullopt, 6, false}},
        {"a day off on Saturday", 0, 0, 1'000, localTime(2025, 3, 14, 18, 0), mondayToFriday, saturday,
         WritingPace{200, 1'000, 0, false, localTime(2025, 3, 10), 5, false}},
        {"no writing day before a Sunday deadline", 0, 0, 1'000, localTime(2025, 3, 9, 18, 0), mondayToFriday,
         saturday, std::nullopt},
        {"deadline earlier today", 0, 0, 10, wednesday.addSecs(-3600), {}, wednesday,
         WritingPace{10, 10, 0, true, std::nullopt, 1, true}},
        {"deadline today, not a writing day", 0, 0, 10, saturday, mondayToFriday, saturday, std::nullopt},
        {"deadline yesterday", 0, 0, 10, wednesday.addDays(-1), {}, wednesday, std::nullopt},
        {"goal reached at the start of today", 50'000, 1'000, 49'000, wednesday.addDays(300), {}, wednesday,
         std::nullopt},
        {"goal reached during today keeps today's target", 50'000, 2'000, 49'000, wednesday.addDays(1), {}, wednesday,
         WritingPace{500, 1'000, 2'000, true, std::nullopt, 2, true}},
        {"a far deadline counts at most 3,661 days", 0, 0, 3'661'000, wednesday.addYears(20), {}, wednesday,
         WritingPace{1'000, 7'000, 0, true, std::nullopt, 3'661, true}},
        {"negative words today count as none", 700, -50, 1'000, wednesday.addDays(2), {}, wednesday,
         WritingPace{100, 300, 0, true, std::nullopt, 3, true}},
        {"no real weekday among the writing days", 0, 0, 1'000, wednesday.addDays(30), {0, 9}, wednesday,
         std::nullopt},
    };
    for (const PaceCase& c : cases) {
        const auto pace = computePace(c.currentWords, c.writtenToday, c.goal, c.deadline, c.writingDays, c.now);
        EXPECT_EQ(pace, c.expected) << c.name;
    }
}

TEST_F(WritingPaceTest, AProjectNeedsAGoalAndADeadlineAndReadsTodayFromItsLog)
{
    const QDateTime now = localTime(2025, 3, 5, 14, 0);
    QTemporaryDir dir;
    const QString project = dir.filePath("Winter Tale");
    // Yesterday's 5,000 are there to show that just today's 1,000 are taken off the 20,000.
    writeActivity(project, {{localTime(2025, 3, 4, 20, 0), 5'000}, {localTime(2025, 3, 5, 9, 0), 1'000}});
    const QDateTime deadline = now.addDays(30);

    EXPECT_FALSE(pace(std::nullopt, deadline, {}, 20'000, project, now));
    // A goal of 0 gives no pace, like a missing one.
    EXPECT_FALSE(pace(0, deadline, {}, 20'000, project, now));
    EXPECT_FALSE(pace(50'000, std::nullopt, {}, 20'000, project, now));
    EXPECT_EQ(pace(50'000, deadline, {}, 20'000, project, now),
              (WritingPace{1'000, 7'000, 1'000, true, std::nullopt, 31, true}));
}

TEST_F(WritingPaceTest, DeadlineTexts)
{
    const QDateTime now = localTime(2025, 3, 5, 10, 0);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        QDateTime deadline;
        QLocale locale;
        const char* text;
    };
    // The wording follows the distance in local calendar days, not in hours: two hours ago is
    // still "Today!". The days left are added for 2 to 10 days ahead; from 11 on the date stands
    // alone.
    const Case cases[] = {
        {now.addSecs(-7200), english, "Deadline: Today!"},
        {now.addDays(1), english, "Deadline: Tomorrow"},
        // 23:30 UTC on 5 March is already 6 March here.
        {QDateTime(QDate(2025, 3, 5), QTime(23, 30), Qt::UTC), english, "Deadline: Tomorrow"},
        {now.addDays(2), english, "Deadline: Mar 7, 2025 (2 days left)"},
        {now.addDays(10), english, "Deadline: Mar 15, 2025 (10 days left)"},
        {now.addDays(11), english, "Deadline: Mar 16, 2025"},
        {now.addDays(-1), english, "Deadline passed: Mar 4, 2025"},
        {now.addDays(11), german, "Deadline: 16. März 2025"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deadlineText(c.deadline, now, c.locale), QString::fromUtf8(c.text)) << c.text;
}

}  // namespace
