/*
 * Compares the clock's date with the last day seen, from a midnight task and a minute task that
 * both lead to check(). Any difference counts, backwards too, and moves the midnight task.
 */
#include "DayChangeWatcher.h"

#include "Clock.h"
#include "WallClockTime.h"

DayChangeWatcher::DayChangeWatcher(QObject* parent) : QObject(parent), m_today(Clock::current().today())
{
    armMidnight();
    armMinute();
}

DayChangeWatcher::~DayChangeWatcher()
{
    // Both tasks capture this object, so neither may outlive it.
    Scheduler::mainQueue().cancel(m_midnightTask);
    Scheduler::mainQueue().cancel(m_minuteTask);
}

void DayChangeWatcher::check()
{
    const QDate today = Clock::current().today();
    if (today == m_today)
        return;
    m_today = today;
    armMidnight();
    emit dayChanged();
}

void DayChangeWatcher::armMidnight()
{
    Scheduler& scheduler = Scheduler::mainQueue();
    scheduler.cancel(m_midnightTask);
    const QDateTime midnight = WallClockTime::resolve(m_today.addDays(1), QTime(0, 0));
    const qint64 wait = std::max<qint64>(0, Clock::current().now().msecsTo(midnight));
    m_midnightTask = scheduler.schedule(std::chrono::milliseconds(wait), [this] {
        m_midnightTask = 0;
        check();
        // check() re-arms only when the day has changed. If the timer fired early, the id is still
        // 0 and the wait must start again.
        if (m_midnightTask == 0)
            armMidnight();
    });
}

void DayChangeWatcher::armMinute()
{
    m_minuteTask = Scheduler::mainQueue().schedule(std::chrono::minutes(1), [this] {
        armMinute();
        check();
    });
}
