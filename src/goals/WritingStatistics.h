#pragma once

#include "ActivityTotals.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

class Workspace;

// The writer's daily and weekly word goals, as the settings hold them.
struct WritingGoals {
    qint64 daily = 0;
    qint64 weekly = 0;

    bool operator==(const WritingGoals&) const = default;
};

// Everything the writing statistics window shows at one moment, computed in
// one pass over the library: every activity log is read once.
struct WritingStatistics {
    // The chart's period in days, today included.
    static constexpr int days = 30;

    // Words written against a goal: the bar is full at the goal and turns
    // green once the goal is reached (at once for a goal of 0).
    struct GoalBar {
        qint64 written = 0;
        qint64 goal = 0;
        QString valueText;  // "1,234 / 3,500 words"
        double fraction = 0;
        bool reached = false;
    };

    // One active project with a word goal.
    struct ProjectRow {
        QUuid id;
        QString title;
        QString iconName;  // "folder" when the project has none
        std::optional<QString> colorName;
        qint64 words = 0;
        qint64 goal = 0;
        QString valueText;  // "41,200 / 80,000"
        double fraction = 0;
        bool reached = false;
        bool hasDeadline = false;
        QString deadlineText;
        QString paceText;  // "≈ 650 words a day"; empty without a pace
        bool overdue = false;  // the deadline's day has passed with the goal still open
    };

    qint64 streak = 0;
    QString streakTitle;
    QString streakSubtitle;

    GoalBar today;
    GoalBar week;
    qint64 dailyGoal = 0;  // the chart's goal line shows from 1 on

    QList<GoalsManager::DayTotal> dayTotals;  // oldest first, today last
    bool hasWriting = false;                   // some day of the period has words
    QString summaryText;                       // "8,400 words · 280 a day on average"
    QString bestText;                          // "Best: 1,250 on Mar 7"; empty with no words

    QList<ProjectRow> projects;

    static WritingStatistics compute(const Workspace& workspace, const WritingGoals& goals, const QDateTime& now,
                                     const QLocale& locale = QLocale());

    // The chart's texts for a day: "Mar 7" and "1,250 words".
    static QString dayText(const QDateTime& day, const QLocale& locale = QLocale());
    static QString wordsText(qint64 words, const QLocale& locale = QLocale());
};
