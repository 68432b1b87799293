#pragma once

#include <QEventLoop>
#include <QTimer>

// Runs the event loop until the condition holds or the time is up; true when
// it holds. QTest::qWaitFor sleeps 10 ms between rounds of events, and the web
// engine does its work on this thread in many small rounds: a page then takes
// seconds to load instead of a fraction of one. Here the loop never sleeps
// while there is work.
namespace EventLoopWait {

template <typename Condition>
bool until(Condition condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(timeoutMs);
    loop.exec();
    return condition();
}

}  // namespace EventLoopWait
