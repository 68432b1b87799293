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

// What a wait came to: whether its condition held; when it held for a moment
// only (seen by the wait, undone by an event of the same round before the
// loop returned), when that was; and whether the event loop was ended by the
// application quitting rather than by the wait. Once
// QCoreApplication::exit (or quit, or the last window closing under
// quitOnLastWindowClosed while the application runs exec) has been called,
// every event loop of the thread returns the moment it starts, and a wait
// ends at once without its time.
struct Outcome {
    bool held = false;
    qint64 heldForAMomentAtMs = -1;
    bool applicationQuitting = false;
};

// Waits with the event loop until `done` holds, or the time given at rest,
// stretched by the load, has passed since `since`.
template <typename Condition>
Outcome runUntil(Condition& done, int atRestMs, const QElapsedTimer& since)
{
    QEventLoop loop;
    bool endedByWait = false;
    qint64 heldAtMs = -1;
    const auto end = [&] {
        endedByWait = true;
        loop.quit();
    };
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            heldAtMs = since.elapsed();
            end();
        } else if (since.elapsed() >= MachineLoad::stretched(atRestMs)) {
            end();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        // The load may have grown meanwhile: the wait goes on as long as it
        // now allows.
        const qint64 left = MachineLoad::stretched(atRestMs) - since.elapsed();
        if (left <= 0)
            end();
        else
            deadline.start(int(left));
    });
    poll.start();
    deadline.start(MachineLoad::stretched(atRestMs));
    loop.exec();
    const bool held = done();
    return {.held = held, .heldForAMomentAtMs = held ? -1 : heldAtMs, .applicationQuitting = !endedByWait};
}

}  // namespace detail

template <typename Condition>
bool until(Condition condition, int timeoutMs)
{
    if (condition())
        return true;
    QElapsedTimer since;
    since.start();
    return detail::runUntil(condition, timeoutMs, since).held;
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
    const detail::Outcome outcome = detail::runUntil(condition, timeoutMs, since);
    if (outcome.held)
        return true;
    QByteArray why;
    if (outcome.applicationQuitting)
        why = " (the event loop could not run: the application is quitting, QCoreApplication::exit or quit was "
              "called, and no event loop runs after that)";
    else if (outcome.heldForAMomentAtMs >= 0)
        why = " (it held for a moment at " + QByteArray::number(double(outcome.heldForAMomentAtMs) / 1000.0, 'f', 1)
              + " s, and an event handled in the same turn of the loop undid it)";
    std::fprintf(stderr, "Waited %.1f s (%.1f s at rest, %s) for %s: it did not come%s\n",
                 double(since.elapsed()) / 1000.0, double(timeoutMs) / 1000.0, MachineLoad::described().constData(),
                 what, why.constData());
    std::fflush(stderr);
    return false;
}

}  // namespace EventLoopWait
