#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <functional>
#include <vector>

// Our work and its peer's timed in turns for the benchmarks: each round the
// other goes first, so that neither always finds the machine's caches (or a
// neighbour's load) as the other left them. Wall-clock milliseconds.
namespace InTurns {

inline double wallMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The machine's load over the last 1, 5 and 15 minutes, to print beside
// the figures.
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Times {
    std::vector<double> ours;
    std::vector<double> peer;

    double oursMedian() const { return median(ours); }
    double peerMedian() const { return median(peer); }
    double ratio() const { return oursMedian() / std::max(peerMedian(), 1e-9); }
};

// Ours goes first in the even rounds. `afterRound` sees each round's times
// as they come (the last of each list).
inline Times run(int rounds, const std::function<void()>& ours, const std::function<void()>& peer,
                 const std::function<void(const Times&, bool oursFirst)>& afterRound = {})
{
    Times times;
    for (int round = 0; round < rounds; ++round) {
        const bool oursFirst = round % 2 == 0;
        if (oursFirst) {
            times.ours.push_back(wallMs(ours));
            times.peer.push_back(wallMs(peer));
        } else {
            times.peer.push_back(wallMs(peer));
            times.ours.push_back(wallMs(ours));
        }
        if (afterRound)
            afterRound(times, oursFirst);
    }
    return times;
}

}  // namespace InTurns
