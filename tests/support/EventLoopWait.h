#pragma once

#include "MachineLoad.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

// Runs the event loop until the condition holds or the time is up; true when
// it holds. QTest::qWaitFor sleeps 10 ms between rounds of events, and the web
// engine does its work on this thread in many small rounds: a page then takes
// seconds to load instead of a fraction of one. Here the loop never sleeps
// while there is work.
//
// The time given is what the wait may take on a machine at rest. On a busy
// one (see MachineLoad) the program waited on gets a smaller share of the
// processors, and the wait is stretched as far as the load is, looked at
// again while it waits: a page that answers in a second at rest may take
// ten beside a processor load. The wait still ends the moment the condition
// holds.
namespace EventLoopWait {

namespace detail {

// Waits with the event loop until `done` holds, or the time given at rest,
// stretched by the load, has passed since `since`.
template <typename Condition>
bool runUntil(Condition& done, int atRestMs, const QElapsedTimer& since)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || since.elapsed() >= MachineLoad::stretched(atRestMs))
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        // The load may have grown meanwhile: the wait goes on as long as it
        // now allows.
        const qint64 left = MachineLoad::stretched(atRestMs) - since.elapsed();
        if (left <= 0)
            loop.quit();
        else
            deadline.start(int(left));
    });
    poll.start();
    deadline.start(MachineLoad::stretched(atRestMs));
    loop.exec();
    return done();
}

}  // namespace detail

template <typename Condition>
bool until(Condition condition, int timeoutMs)
{
    if (condition())
        return true;
    QElapsedTimer since;
    since.start();
    return detail::runUntil(condition, timeoutMs, since);
}

// The same for a wait that names what it waits for: when the time is up,
// the test's output says what did not come, after how long and at what load.
template <typename Condition>
bool until(const char* what, Condition condition, int timeoutMs)
{
    if (condition())
        return true;
    QElapsedTimer since;
    since.start();
    if (detail::runUntil(condition, timeoutMs, since))
        return true;
    std::fprintf(stderr, "Waited %.1f s (%.1f s at rest, %s) for %s: it did not come\n", double(since.elapsed()) / 1000.0,
                 double(timeoutMs) / 1000.0, MachineLoad::described().constData(), what);
    std::fflush(stderr);
    return false;
}

}  // namespace EventLoopWait
