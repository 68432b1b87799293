/*
 * Keeps tasks in a list and runs them inside advance(), on the caller's own thread, so a test
 * decides when time passes and needs no event loop.
 */
#pragma once

#include "Scheduler.h"

#include <algorithm>
#include <vector>

// A scheduler whose clock moves only when a test advances it. Due tasks run
// in order of their due time, then of scheduling.
class ManualScheduler final : public Scheduler {
public:
    TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) override
    {
        m_tasks.push_back({m_now + delay, ++m_lastId, std::move(task)});
        return m_lastId;
    }

    void cancel(TaskId id) override
    {
        // An id that has already run, or was never given out, matches nothing and is ignored.
        std::erase_if(m_tasks, [id](const Task& task) { return task.id == id; });
    }

    void advance(std::chrono::milliseconds step)
    {
        const std::chrono::milliseconds target = m_now + step;
        while (true) {
            // Searched afresh each round, because the task just run may have added or cancelled
            // others.
            auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.id < b.id;
            });
            if (next == m_tasks.end() || next->due > target)
                break;
            // Taken out of the list before it runs, since the task may change m_tasks and make
            // next invalid.
            Task task = std::move(*next);
            m_tasks.erase(next);
            // A task due at 10 that schedules another 5 later gets 15, so advance(20) runs both.
            m_now = task.due;
            task.run();
        }
        m_now = target;
    }

    std::size_t pendingCount() const { return m_tasks.size(); }

private:
    struct Task {
        std::chrono::milliseconds due;
        TaskId id;
        std::function<void()> run;
    };
    std::vector<Task> m_tasks;
    std::chrono::milliseconds m_now{0};
    TaskId m_lastId = 0;
};
