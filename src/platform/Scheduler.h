#pragma once

#include <QHash>
#include <QtGlobal>

#include <chrono>
#include <functional>

class QTimer;

// Runs a task once after a delay, on the thread that scheduled it. Delayed
// work on the main thread (debounces, the auto-naming delay) goes through a
// scheduler so tests can move time by hand instead of waiting.
class Scheduler {
public:
    using TaskId = quint64;

    virtual ~Scheduler() = default;
    virtual TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    // Cancelling a task that already ran or was cancelled does nothing.
    virtual void cancel(TaskId id) = 0;

    // The main thread's scheduler: real timers unless a test installed another.
    static Scheduler& mainQueue();
    // Replaces the main thread's scheduler (nullptr restores the timers). The
    // caller keeps ownership and must outlive its use.
    static void setMainQueue(Scheduler* scheduler);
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

// Installs a main-thread scheduler for the lifetime of the object.
class ScopedScheduler {
public:
    explicit ScopedScheduler(Scheduler& scheduler) { Scheduler::setMainQueue(&scheduler); }
    ~ScopedScheduler() { Scheduler::setMainQueue(nullptr); }
    ScopedScheduler(const ScopedScheduler&) = delete;
    ScopedScheduler& operator=(const ScopedScheduler&) = delete;
};
