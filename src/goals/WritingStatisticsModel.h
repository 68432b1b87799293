#pragma once

#include "WritingStatistics.h"

#include <QObject>

class DayChangeWatcher;
class ProgressWatcher;
class Workspace;

// The writing statistics window's values, kept current: a recorded writing
// entry, a change of what a project row reads, of the goals or of the day
// schedules one recomputation, made at the next turn of the event loop, so
// a burst of changes costs one. Nothing is recomputed for painting or hovering.
// Main thread only.
class WritingStatisticsModel final : public QObject {
    Q_OBJECT

public:
    explicit WritingStatisticsModel(const Workspace& workspace, QObject* parent = nullptr);
    ~WritingStatisticsModel() override;

    const WritingStatistics& values() const { return m_values; }
    WritingGoals goals() const { return m_goals; }
    void setGoals(const WritingGoals& goals);

    // How many recomputations have run, for tests of the coalescing.
    int recomputations() const { return m_recomputations; }

signals:
    void changed();

private:
    void recompute();

    const Workspace& m_workspace;
    WritingGoals m_goals;
    WritingStatistics m_values;
    ProgressWatcher* m_watcher;
    DayChangeWatcher* m_days;
    int m_recomputations = 0;
};
