#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class ProjectDoc;
class Workspace;

// The writer's goals as the inspector shows them beside a sheet.
struct InspectorGoals {
    qint64 dailyGoal = 0;
    qint64 weeklyGoal = 0;
    qint64 writtenToday = 0;      // in all projects
    qint64 writtenThisWeek = 0;   // in all projects
    qint64 projectWords = 0;      // the sheet's project
    std::optional<qint64> projectGoal;

    bool operator==(const InspectorGoals&) const = default;
};

// One goal: its title and "written / goal" over a bar.
struct GoalRow {
    QString title;
    QString figures;       // "800 / 500", grouped
    qint64 barValue = 0;   // min(written, goal)
    qint64 barTotal = 1;   // max(goal, 1)
    bool reached = false;  // the bar is green, else in the accent colour

    bool operator==(const GoalRow&) const = default;
};

namespace InspectorGoalRows {

// "Today", "This week" and, for a project goal of at least 1, "Project".
QList<GoalRow> rows(const InspectorGoals& goals, const QLocale& locale = QLocale());
GoalRow row(const QString& title, qint64 written, qint64 goal, const QLocale& locale = QLocale());

// The goals beside a sheet of the project now: the writer's daily and weekly
// goals against the words written in the whole library (none without one).
InspectorGoals current(qint64 dailyGoal, qint64 weeklyGoal, const Workspace* library, const ProjectDoc& project);

// The words a project's goal counts: the sheets of its binder tree (not the
// trash) that are not references.
qint64 projectWords(const ProjectDoc& project);

}  // namespace InspectorGoalRows
