#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

// How much of the processor another process of the program (the editor
// page's renderer) used, or waited to use, between two looks at it, as the
// kernel counts it: a process at work uses it or waits for it (on a loaded
// machine it may get very little), a hung or stopped one does neither.
class ProcessActivity final {
public:
    explicit ProcessActivity(qint64 pid);

    qint64 pid() const { return m_pid; }
    // Whether the process used, or waited for, at least `share` of one
    // processor since the last look (or since this was made); false once it
    // is gone or stopped.
    bool workedSinceLastLook(double share = 0.05);

private:
    struct Sample {
        qint64 ticks = 0;
        qint64 waitedNs = 0;  // its main thread's time ready to run but not running
        bool stopped = false;
    };
    std::optional<Sample> sample() const;

    qint64 m_pid;
    qint64 m_ticks = 0;
    qint64 m_waitedNs = 0;
    QElapsedTimer m_since;
};
