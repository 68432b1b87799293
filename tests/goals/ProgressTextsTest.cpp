/*
 * Compares progress sentences, captions, page counts and reading times with exact strings. The
 * locale is passed to each function, so separators don't depend on the machine's settings. The
 * caption also depends on the current day, so its test fixes the time zone and the clock before it
 * builds a date.
 */
#include "Clock.h"
#include "GoalsTestSupport.h"
#include "LengthTexts.h"
#include "ProjectProgress.h"

#include <gtest/gtest.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ShareText, WithAndWithoutAGoal)
{
    // The second member counts sheets that have no row of their own but still belong to the total:
    // 10 + 4 + 3 + 3 = 20, hence "3 of 20".
    const ProjectProgress::StatusTally tally{{{"To Do", 10}, {"In Progress", 4}, {"Done", 3}}, 3};
    const ProjectProgress::StatusTally lastStatusEmpty{{{"To Do", 20}, {"Done", 0}}, 0};
    struct Case {
        const char* name;
        qint64 words;
        qint64 goal;
        bool hasGoal;
        std::optional<ProjectProgress::StatusTally> progress;
        const char* title;
        const char* text;
    };
    // The percentage drops its fraction and has no cap: 12,345 of 80,000 is 15.4, shown as 15, and
    // 12,345 of 1,000 is 1234.5, shown as 1234. A tally without rows has no last status to name,
    // so that sentence is left out. The title "%1 and %2" must survive the filling in of the other
    // values.
    const Case cases[] = {
        {"goal and statuses", 12'345, 80'000, true, tally, "Winter Tale",
         "I've written 12,345 words (15% of my goal) on my project “Winter Tale” using Tarnwicket! "
         "3 of 20 sheets are “Done”."},
        {"statuses only", 12'345, 0, false, tally, "Winter Tale",
         "3 of 20 sheets of my project “Winter Tale” are “Done” in Tarnwicket!"},
        {"goal only", 12'345, 1'000, true, std::nullopt, "Winter Tale",
         "I've written 12,345 words (1234% of my goal) on my project “Winter Tale” using Tarnwicket!"},
        {"statuses without rows", 500, 1'000, true, ProjectProgress::StatusTally{{}, 4}, "Winter Tale",
         "I've written 500 words (50% of my goal) on my project “Winter Tale” using Tarnwicket!"},
        {"the last status has no sheet", 0, 0, false, lastStatusEmpty, "Winter Tale",
         "0 of 20 sheets of my project “Winter Tale” are “Done” in Tarnwicket!"},
        {"a title that looks like a placeholder", 1, 0, false, tally, "%1 and %2",
         "3 of 20 sheets of my project “%1 and %2” are “Done” in Tarnwicket!"},
        {"neither", 12'345, 0, false, std::nullopt, "Winter Tale", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectProgress::shareText(c.words, c.goal, c.hasGoal, c.progress, utf8(c.title), english),
                  utf8(c.text))
            << c.name;
}

TEST(ProgressCaption, GoalDeadlineOrBoth)
{
    // The zone comes first because the local times below are built in it.
    ScopedTimeZone zone{"EST5EDT,M3.2.0,M11.1.0"};
    ManualClock clock{localTime(2025, 3, 5, 10, 0)};
    ScopedClock scopedClock{clock};
    const QDateTime tomorrow = localTime(2025, 3, 6, 18, 0);
    // Eleven days ahead, so the caption gives the date without a count of days left.
    const QDateTime later = localTime(2025, 3, 16, 18, 0);

    EXPECT_EQ(ProjectProgress::caption(12'345, 80'000, std::nullopt, english), "12,345 / 80,000 words");
    EXPECT_EQ(ProjectProgress::caption(12'345, 80'000, std::nullopt, german), "12.345 / 80.000 words");
    EXPECT_EQ(ProjectProgress::caption(12'345, std::nullopt, tomorrow, english), "Deadline: Tomorrow");
    // A goal of 0 is treated like no goal.
    EXPECT_EQ(ProjectProgress::caption(12'345, 0, tomorrow, english), "Deadline: Tomorrow");
    EXPECT_EQ(ProjectProgress::caption(12'345, 80'000, later, english),
              utf8("12,345 / 80,000 words · Deadline: Mar 16, 2025"));
    EXPECT_EQ(ProjectProgress::caption(12'345, std::nullopt, std::nullopt, english), "");
}

TEST(LengthTexts, PagesAtFifteenHundredCharactersRoundedUp)
{
    // A page holds 1,500 characters and a started page counts in full, so 1,501 gives 2.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"}, {1, "1"}, {1'500, "1"}, {1'501, "2"}, {3'000'000, "2,000"},
    };
    for (const auto& [characters, text] : cases)
        EXPECT_EQ(pagesText(characters, english), text) << characters;
    EXPECT_EQ(pagesText(3'000'000, german), "2.000");
}

TEST(LengthTexts, ReadingTimeInHoursAndMinutes)
{
    // The rate is 200 words a minute, rounded to the nearest minute: 50 words are a quarter minute
    // and give 0m, 100 are half a minute and give 1m. Full hours drop the minutes, and hours don't
    // turn into days: 2,000,000 words are 10,000 minutes, or 166h 40m.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0m"},     {50, "0m"},     {100, "1m"},       {200, "1m"},
        {1'000, "5m"}, {12'000, "1h"}, {13'000, "1h 5m"}, {2'000'000, "166h 40m"},
    };
    for (const auto& [words, text] : cases)
        EXPECT_EQ(readingTimeText(words, english), text) << words;
    EXPECT_EQ(readingTimeText(13'000, german), "1 Std., 5 Min.");
}

}  // namespace
