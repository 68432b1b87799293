#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include <unistd.h>

// How busy the machine is, for the waits of the tests: the processes ready
// to run for each processor, over the last minute (the load average over the
// processors online). Beside four spinners a core, a program gets a fifth of
// the time it has at rest, and what it does takes five times as long.
namespace MachineLoad {

// The load average of the last minute and the processors online, looked at
// no more than once a second.
struct Reading {
    double average = 0;
    long processors = 1;
};

inline Reading reading()
{
    static Reading last;
    static QElapsedTimer age;
    if (age.isValid() && age.elapsed() < 1000)
        return last;
    age.start();
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        last.average = loadavg.readLine().split(' ').value(0).toDouble();
    last.processors = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    return last;
}

// How many times longer than at rest a program takes now: the processes
// ready to run for each processor, from 1 (at rest) to 10.
inline double stretch()
{
    const Reading now = reading();
    return std::clamp(now.average / double(now.processors), 1.0, 10.0);
}

// A time a wait may take at rest, stretched as far as the load is; a wait
// of minutes already is stretched no further than four minutes.
inline qint64 stretched(qint64 atRestMs)
{
    const auto longest = std::max<qint64>(atRestMs, 240000);
    return std::min(qint64(double(atRestMs) * stretch()), longest);
}

inline QByteArray described()
{
    const Reading now = reading();
    return QByteArray("load ") + QByteArray::number(now.average, 'f', 1) + " on " + QByteArray::number(now.processors)
           + " processors";
}

}  // namespace MachineLoad
