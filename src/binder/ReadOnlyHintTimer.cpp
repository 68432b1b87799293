/*
 * Shows a flag and schedules its hiding on the main queue, keeping at most one task pending, so
 * each new show() restarts the full wait.
 */
#include "ReadOnlyHintTimer.h"

#include <QPointer>

ReadOnlyHintTimer::ReadOnlyHintTimer(QObject* parent) : QObject(parent) {}

ReadOnlyHintTimer::~ReadOnlyHintTimer()
{
    cancelTask();
}

void ReadOnlyHintTimer::show()
{
    cancelTask();
    setShown(true);
    QPointer<ReadOnlyHintTimer> self(this);
    m_task = Scheduler::mainQueue().schedule(shownFor, [self] {
        if (!self)
            return;
        // The task is already running, so its id is dropped before listeners hear the change.
        self->m_task.reset();
        self->setShown(false);
    });
}

void ReadOnlyHintTimer::hide()
{
    cancelTask();
    setShown(false);
}

void ReadOnlyHintTimer::cancelTask()
{
    if (m_task)
        Scheduler::mainQueue().cancel(*m_task);
    m_task.reset();
}

void ReadOnlyHintTimer::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged(shown);
}
