#include "Scheduler.h"

#include <QTimer>

namespace {
Scheduler* installedScheduler = nullptr;
}  // namespace

Scheduler& Scheduler::mainQueue()
{
    if (installedScheduler)
        return *installedScheduler;
    // Made on first use, on the main thread, so its timers live there.
    static TimerScheduler timers;
    return timers;
}

void Scheduler::setMainQueue(Scheduler* scheduler)
{
    installedScheduler = scheduler;
}

TimerScheduler::~TimerScheduler()
{
    qDeleteAll(m_timers);
}

Scheduler::TaskId TimerScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> task)
{
    const TaskId id = ++m_lastId;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may end 5 % early
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, task = std::move(task)] {
        // The timer goes first: the task may schedule or cancel other tasks.
        m_timers.take(id)->deleteLater();
        task();
    });
    m_timers.insert(id, timer);
    timer->start(delay);
    return id;
}

void TimerScheduler::cancel(TaskId id)
{
    if (QTimer* timer = m_timers.take(id))
        delete timer;
}
