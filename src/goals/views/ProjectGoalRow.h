#pragma once

#include "WritingStatistics.h"

#include <QWidget>

class GoalProgressBar;
class QLabel;

// One active project in the statistics window: its icon in the project's
// colour, its title, its words of the goal with a bar, and, with a
// deadline, the deadline and the pace it asks for (red once overdue).
class ProjectGoalRow final : public QWidget {
    Q_OBJECT

public:
    explicit ProjectGoalRow(QWidget* parent = nullptr);

    void setRow(const WritingStatistics::ProjectRow& row);
    const WritingStatistics::ProjectRow& row() const { return m_row; }

    QLabel* titleLabel() const { return m_title; }
    QLabel* valueLabel() const { return m_value; }
    GoalProgressBar* bar() const { return m_bar; }
    QWidget* deadlineRow() const { return m_deadlineRow; }
    QLabel* deadlineLabel() const { return m_deadline; }
    QLabel* paceLabel() const { return m_pace; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    WritingStatistics::ProjectRow m_row;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_value;
    GoalProgressBar* m_bar;
    QWidget* m_deadlineRow;
    QLabel* m_deadline;
    QLabel* m_pace;
};
