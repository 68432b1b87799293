#pragma once

#include "Clock.h"
#include "Scheduler.h"

#include <algorithm>
#include <vector>

// A scheduler that keeps time with a ManualClock: a task is due its delay
// after the clock's time when it was scheduled, and runs when a test moves
// the clock past that point with advance(). While a task runs the clock shows
// its due time, so whatever it stamps carries the moment it fired. Due tasks
// run in order of due time, then of scheduling.
class ManualClockScheduler final : public Scheduler {
public:
    explicit ManualClockScheduler(ManualClock& clock) : m_clock(clock) {}

    TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) override
    {
        m_tasks.push_back({m_clock.now().addMSecs(delay.count()), ++m_lastId, std::move(task)});
        return m_lastId;
    }

    void cancel(TaskId id) override
    {
        std::erase_if(m_tasks, [id](const Task& task) { return task.id == id; });
    }

    void advance(std::chrono::milliseconds step)
    {
        const QDateTime target = m_clock.now().addMSecs(step.count());
        while (true) {
            auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.id < b.id;
            });
            if (next == m_tasks.end() || next->due > target)
                break;
            Task task = std::move(*next);
            m_tasks.erase(next);
            m_clock.set(task.due);
            task.run();
        }
        m_clock.set(target);
    }

    std::size_t pendingCount() const { return m_tasks.size(); }

private:
    struct Task {
        QDateTime due;
        TaskId id;
        std::function<void()> run;
    };
    ManualClock& m_clock;
    std::vector<Task> m_tasks;
    TaskId m_lastId = 0;
};
