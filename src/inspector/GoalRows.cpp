/*
 * Turns the writer's goals and word counts into rows ready to draw. current() gathers the figures,
 * using projectWords() for the project, and rows() passes them goal by goal to row().
 */
#include "GoalRows.h"
#include "ModelQueries.h"

#include "ProjectActivity.h"
#include "ProjectDoc.h"
#include "SheetRef.h"

#include <QCoreApplication>

namespace InspectorGoalRows {

// The text keeps the true figures while the bar is clamped: 800 of 500 reads "800 / 500" with the
// bar at 500 of 500. A goal of 0 gets a total of 1, so the bar has a range.
GoalRow row(const QString& title, qint64 written, qint64 goal, const QLocale& locale)
{
    return {title, locale.toString(written) + QStringLiteral(" / ") + locale.toString(goal),
            qMax<qint64>(0, qMin(written, goal)), qMax<qint64>(goal, 1), written >= goal};
}

QList<GoalRow> rows(const InspectorGoals& goals, const QLocale& locale)
{
    QList<GoalRow> result{
        row(QCoreApplication::translate("Inspector", "Today"), goals.writtenToday, goals.dailyGoal, locale),
        row(QCoreApplication::translate("Inspector", "This week"), goals.writtenThisWeek, goals.weeklyGoal, locale),
    };
    if (goals.projectGoal && *goals.projectGoal >= 1) {
        result.append(row(QCoreApplication::translate("Inspector", "Project"), goals.projectWords,
                          *goals.projectGoal, locale));
    }
    return result;
}

InspectorGoals current(qint64 dailyGoal, qint64 weeklyGoal, const Workspace* library, const ProjectDoc& project)
{
    // Filled by position, so the order must follow the fields of InspectorGoals; swapped counts
    // would still compile.
    return {dailyGoal,
            weeklyGoal,
            library ? GoalsManager::wordsToday(*library) : 0,
            library ? GoalsManager::wordsThisWeek(*library) : 0,
            projectWords(project),
            project.wordCountGoal()};
}

qint64 projectWords(const ProjectDoc& project)
{
    qint64 words = 0;
    anySheetItem(project.items(), [&](const BinderItem& item) {
        if (!item.sheet()->isReference())
            words += item.sheet()->wordCount();
        // False for every sheet, since the visitor adds up and doesn't look for one.
        return false;
    });
    return words;
}

}  // namespace InspectorGoalRows
