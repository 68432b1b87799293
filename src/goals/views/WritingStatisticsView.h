#pragma once

#include "WritingStatistics.h"

#include <QWidget>

#include <functional>

class ContentUnavailableView;
class DailyWordsChart;
class FlameSymbol;
class GoalProgressBar;
class ProjectGoalRow;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Workspace;
class WritingStatisticsModel;

// The writing statistics window's content: the streak, today and this week
// against the goals, the words of the last 30 days, and a row for every
// active project with a goal. It only reads, but for "Goal Settings", which
// picks the settings window's goals tab and opens it.
class WritingStatisticsView final : public QWidget {
    Q_OBJECT

public:
    WritingStatisticsView(const Workspace& workspace, std::function<void()> openSettings, QWidget* parent = nullptr);
    ~WritingStatisticsView() override;

    // The daily and weekly goals from the settings.
    void setGoals(const WritingGoals& goals);

    WritingStatisticsModel& model() const { return *m_model; }
    FlameSymbol* flame() const { return m_flame; }
    QLabel* streakTitle() const { return m_streakTitle; }
    QLabel* streakSubtitle() const { return m_streakSubtitle; }
    QLabel* todayValue() const { return m_todayValue; }
    GoalProgressBar* todayBar() const { return m_todayBar; }
    QLabel* weekValue() const { return m_weekValue; }
    GoalProgressBar* weekBar() const { return m_weekBar; }
    DailyWordsChart* chart() const { return m_chart; }
    ContentUnavailableView* noWriting() const { return m_noWriting; }
    QLabel* summary() const { return m_summary; }
    QLabel* best() const { return m_best; }
    QWidget* projectsSection() const { return m_projectsSection; }
    QList<ProjectGoalRow*> projectRows() const { return m_rows; }
    QToolButton* goalSettingsButton() const { return m_goalSettings; }

private:
    void refresh();
    void refreshProjects(const QList<WritingStatistics::ProjectRow>& rows);

    WritingStatisticsModel* m_model;
    std::function<void()> m_openSettings;
    FlameSymbol* m_flame;
    QLabel* m_streakTitle;
    QLabel* m_streakSubtitle;
    QLabel* m_todayValue;
    GoalProgressBar* m_todayBar;
    QLabel* m_weekValue;
    GoalProgressBar* m_weekBar;
    QStackedWidget* m_chartOrEmpty;
    DailyWordsChart* m_chart;
    ContentUnavailableView* m_noWriting;
    QLabel* m_summary;
    QLabel* m_best;
    QWidget* m_projectsSection;
    QVBoxLayout* m_projectList;
    QList<ProjectGoalRow*> m_rows;
    QToolButton* m_goalSettings;
};
