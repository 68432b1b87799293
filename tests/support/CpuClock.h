#pragma once

#include <QElapsedTimer>

#include <ctime>

// Processor time for the benchmarks, which print it beside wall time.
namespace CpuClock {

inline double millisecondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Processor time this thread has used, in milliseconds.
inline double threadMs()
{
    return millisecondsOf(CLOCK_THREAD_CPUTIME_ID);
}

// Processor time every thread of the process has used, in milliseconds.
inline double processMs()
{
    return millisecondsOf(CLOCK_PROCESS_CPUTIME_ID);
}

// This thread's processor time and the wall time of a stretch of work.
struct Span {
    double cpu = 0;
    double wall = 0;
};

template <typename Work>
Span measure(Work work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadMs();
    work();
    return {threadMs() - cpu, double(timer.nsecsElapsed()) / 1e6};
}

}  // namespace CpuClock
