#pragma once

#include <QDateTime>
#include <QSet>

#include <optional>

namespace GoalsManager {

// What it takes to reach a project's word goal by its deadline, writing on
// the chosen weekdays only.
struct WritingPace {
    qint64 perDay = 0;        // words needed on each remaining writing day
    qint64 perWeek = 0;       // words needed in a week of writing days, at most what is still needed
    qint64 writtenToday = 0;  // the project's words logged today, at least 0
    bool todayIsWritingDay = false;
    std::optional<QDateTime> nextWritingDay;  // start of the next writing day, when today is not one
    qint64 writingDaysLeft = 0;               // today through the deadline's day, at most 3,661
    bool everyDay = false;                    // all seven weekdays are writing days

    bool operator==(const WritingPace&) const = default;
};

inline constexpr qint64 maxWritingDaysCounted = 3661;

// The pace proper. writingDays holds weekday numbers (1 = Sunday ...
// 7 = Saturday); an empty set means every day. The target is measured from
// the words at the start of today, so it stays put while the writer writes.
// Nothing when the goal was already reached at the start of today or no
// writing day is left before the deadline.
std::optional<WritingPace> computePace(qint64 currentWords, qint64 writtenToday, qint64 goal,
                                       const QDateTime& deadline, const QSet<int>& writingDays,
                                       const QDateTime& now);

// A project's pace: nothing without a goal of at least 1 or without a
// deadline. currentWords is the manuscript's word count; today's words are
// read from the project's activity log.
std::optional<WritingPace> pace(std::optional<qint64> wordCountGoal, const std::optional<QDateTime>& deadline,
                                const QSet<int>& writingDays, qint64 currentWords,
                                const QString& projectFolder, const QDateTime& now);

}  // namespace GoalsManager
