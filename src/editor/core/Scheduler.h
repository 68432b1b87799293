#pragma once

#include <QHash>
#include <QtGlobal>

#include <chrono>
#include <functional>

class QTimer;

// Runs a task once after a delay, on the thread that scheduled it. The editor's
// timing (the content debounce) goes through this so tests can drive the
// clock by hand.
class Scheduler {
public:
    using TaskId = quint64;

    virtual ~Scheduler() = default;
    virtual TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    // Cancelling a task that already ran or was cancelled does nothing.
    virtual void cancel(TaskId id) = 0;
};

// The real scheduler: one single-shot timer per task. Tasks still waiting
// when it is destroyed never run.
class TimerScheduler final : public Scheduler {
public:
    TimerScheduler() = default;
    ~TimerScheduler() override;
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel(TaskId id) override;

private:
    QHash<TaskId, QTimer*> m_timers;
    TaskId m_lastId = 0;
};
