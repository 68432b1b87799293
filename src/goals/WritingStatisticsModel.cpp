/*
 * Holds the latest statistics and replaces them as a whole. Apart from the first computation, each
 * cause only pokes the watcher, whose changed signal then leads to recompute().
 */
#include "WritingStatisticsModel.h"

#include "Clock.h"
#include "DayChangeWatcher.h"
#include "ProgressWatcher.h"
#include "WritingActivityMonitor.h"

WritingStatisticsModel::WritingStatisticsModel(const Workspace& workspace, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_watcher(new ProgressWatcher(this)), m_days(new DayChangeWatcher(this))
{
    // Every cause goes through the watcher's one coalescing turn.
    const auto schedule = [this] { m_watcher->poke(); };
    m_watcher->watch(workspace);
    connect(m_watcher, &ProgressWatcher::changed, this, &WritingStatisticsModel::recompute);
    connect(&WritingActivityMonitor::shared(), &WritingActivityMonitor::revisionChanged, this, schedule);
    connect(m_days, &DayChangeWatcher::dayChanged, this, schedule);
    // Run directly, so values() is filled when the constructor returns; the goals are still 0
    // until setGoals() is called.
    recompute();
}

WritingStatisticsModel::~WritingStatisticsModel() = default;

void WritingStatisticsModel::setGoals(const WritingGoals& goals)
{
    if (goals == m_goals)
        return;
    m_goals = goals;
    m_watcher->poke();
}

void WritingStatisticsModel::recompute()
{
    // The values are replaced before the signal, so slots read the new ones.
    m_values = WritingStatistics::compute(m_workspace, m_goals, Clock::current().now());
    ++m_recomputations;
    emit changed();
}
