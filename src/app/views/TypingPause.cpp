/*
 * Holds callbacks until the keys have been quiet for a while. An application-wide event filter
 * restarts a clock at each key or input method event; whenPaused queues work and arms a
 * single-shot timer, and check either arms it again or runs the queue.
 */
#include "TypingPause.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

TypingPause::TypingPause(QObject* parent)
    : QObject(parent)
{
    m_check.setSingleShot(true);
    connect(&m_check, &QTimer::timeout, this, &TypingPause::check);
    // The application object must exist by now; a filter on it sees events bound for other
    // objects.
    QCoreApplication::instance()->installEventFilter(this);
}

TypingPause::~TypingPause()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void TypingPause::whenPaused(std::function<void()> work)
{
    m_waiting.push_back(std::move(work));
    // Work already waiting runs first, when its check finds the pause.
    if (m_check.isActive())
        return;
    const std::chrono::milliseconds since = sinceKey();
    if (since >= pause) {
        runWaiting();
        return;
    }
    m_lookedAgain = false;
    m_check.start(pause - since);
}

bool TypingPause::eventFilter(QObject* watched, QEvent* event)
{
    // A key only restarts the clock; the check looks at it when it is due.
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::InputMethod)
        m_sinceKey.start();
    return QObject::eventFilter(watched, event);
}

std::chrono::milliseconds TypingPause::sinceKey() const
{
    return m_sinceKey.isValid() ? std::chrono::milliseconds(m_sinceKey.elapsed()) : std::chrono::milliseconds::max();
}

void TypingPause::check()
{
    // With a key at 0 ms and work given at 300, this first runs at 1000, waits 100 more and runs
    // the work at 1100; a key at 1050 makes it wait another 950 instead.
    const std::chrono::milliseconds since = sinceKey();
    if (since < pause) {
        m_lookedAgain = false;
        m_check.start(pause - since);
    } else if (!std::exchange(m_lookedAgain, true)) {
        m_check.start(lastLook);
    } else {
        runWaiting();
    }
}

void TypingPause::runWaiting()
{
    // The list is taken out first, so work that calls whenPaused adds to a fresh list, not the one
    // being walked.
    for (std::function<void()>& work : std::exchange(m_waiting, {}))
        work();
}
