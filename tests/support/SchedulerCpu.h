#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// Processor time of other processes of this program, read from the kernel's
// scheduler statistics (/proc/<pid>/task/<tid>/schedstat, whose first field
// is the nanoseconds the thread has run). The benchmarks use it for the web
// engine's processes, whose time this process's own clocks never see.
namespace SchedulerCpu {

// Processor time of one process, in milliseconds since it started.
struct ProcessTimes {
    double mainThread = 0;  // the thread whose id is the process id
    double allThreads = 0;  // every thread alive now
};

// None when the process is gone or its statistics cannot be read.
std::optional<ProcessTimes> of(qint64 pid);

// The processes this one started, and theirs, found through the parent
// fields of /proc/<pid>/stat: for web views the engine's zygotes and the
// renderers they fork (which carry the zygote's command line; a page names
// its own with QWebEnginePage::renderProcessPid()).
QList<qint64> descendants();

// The run time in nanoseconds in one schedstat line; none when the line is
// not of that form.
std::optional<qint64> runNanoseconds(const QByteArray& schedstatLine);

// The nanoseconds a thread has run or waited for a processor (the first two
// fields of its schedstat line): the time a busy machine cannot make it lose.
std::optional<qint64> scheduledNanoseconds(const QByteArray& schedstatLine);

// That time for the main thread of a process, in milliseconds; none when the
// process is gone or its statistics cannot be read.
std::optional<double> mainThreadScheduledMs(qint64 pid);

}  // namespace SchedulerCpu
