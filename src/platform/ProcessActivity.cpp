/*
 * Judges whether another process is busy from the counters the kernel keeps under /proc. The
 * constructor stores a baseline; each later look reads the counters again, compares them with the
 * stored ones and restarts the clock, so calling it changes what the next call measures.
 */
#include "ProcessActivity.h"

#include <QFile>

#include <unistd.h>

ProcessActivity::ProcessActivity(qint64 pid) : m_pid(pid)
{
    const Sample first = sample().value_or(Sample{});
    m_ticks = first.ticks;
    m_waitedNs = first.waitedNs;
    m_since.start();
}

std::optional<ProcessActivity::Sample> ProcessActivity::sample() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
    if (m_pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ppid …": the name may hold spaces and parentheses,
    // so the fields are counted from the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // Skipping the parenthesis and the space after it makes the state index 0, so field 14 is
    // found at index 11.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // From the state (field 3): user time is field 14, system time 15.
    constexpr int stateField = 3, userTimeField = 14, systemTimeField = 15;
    if (fields.size() <= systemTimeField - stateField)
        return std::nullopt;
    const char state = fields[0].isEmpty() ? '?' : fields[0][0];
    // "time running, time waiting on a run queue, slices", in nanoseconds.
    QFile schedule(QStringLiteral("/proc/%1/schedstat").arg(m_pid));
    const QList<QByteArray> times =
        schedule.open(QIODevice::ReadOnly) ? schedule.readAll().trimmed().split(' ') : QList<QByteArray>();
    // Without readable schedstat figures the wait counts as 0 and processor ticks alone decide.
    // Zombie and dead states count as stopped too.
    return Sample{fields[userTimeField - stateField].toLongLong() + fields[systemTimeField - stateField].toLongLong(),
                  times.size() >= 2 ? times[1].toLongLong() : 0,
                  state == 'T' || state == 't' || state == 'Z' || state == 'X'};
}

bool ProcessActivity::workedSinceLastLook(double share)
{
    const std::optional<Sample> now = sample();
    const qint64 elapsedMs = m_since.restart();
    if (!now)
        return false;
    // Both baselines move forward before the stopped check, so time from before a stop is not
    // credited to a later look.
    const qint64 usedTicks = now->ticks - std::exchange(m_ticks, now->ticks);
    const qint64 waitedNs = now->waitedNs - std::exchange(m_waitedNs, now->waitedNs);
    if (now->stopped)
        return false;
    const double usedMs = double(usedTicks) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
    // The wait can come out negative if schedstat was readable last time but not now.
    const double waitedMs = double(std::max<qint64>(waitedNs, 0)) / 1e6;
    // At 100 ticks a second, 3 ticks are 30 ms; over 1000 ms a share of 0.05 needs 50 ms, so 20 ms
    // of waiting must make up the rest. The 1 ms minimum stops an idle process from passing when
    // no time has elapsed.
    return usedMs + waitedMs >= share * double(std::max<qint64>(elapsedMs, 1));
}
