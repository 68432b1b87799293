#pragma once

#include "EventLoopWait.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

// How late the main loop comes back to a 1 ms timer: each lateness is a
// stretch in which the loop could not run anything else (a stall the writer
// would feel as a late key or a frozen window). Start it before the work
// and read it after; it runs only while the event loop does.
class MainLoopGapMeter {
public:
    MainLoopGapMeter();

    void start();
    void stop();

    // Lateness of every firing since start(), in milliseconds.
    const QList<double>& gaps() const { return m_gaps; }
    double longestGapMs() const;
    // Runs the loop for `ms` and on until `done` holds (a minute at most),
    // then stops and returns the longest gap: the stall of the work started
    // since start().
    template <typename Done>
    double longestGapUntil(int ms, Done done)
    {
        QElapsedTimer clock;
        clock.start();
        EventLoopWait::until([&] { return clock.elapsed() >= ms && done(); }, 60000);
        stop();
        return longestGapMs();
    }
    int gapsOver(double milliseconds) const;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    QList<double> m_gaps;
};
