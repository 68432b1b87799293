/*
 * Turns text files under /proc into processor times and a process tree. Every time figure passes
 * through one parser that rejects a malformed schedstat line, and a failure there travels up as an
 * empty optional, so callers can tell "unknown" from zero. The public functions differ in which
 * file they read and in whether the time spent waiting is added to the time run. The search for
 * descendants stands apart: one pass over /proc records who is whose parent, and a walk from this
 * process then collects children of children.
 */
#include "SchedulerCpu.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

namespace SchedulerCpu {

namespace {

QByteArray readProcFile(const QString& path)
{
    // A process can end between being listed and being read. The empty result then has neither
    // three fields nor a parenthesis, so both parsers below answer none.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A schedstat line: nanoseconds run, nanoseconds waited on the run queue,
// and the number of turns.
struct SchedstatFields {
    qint64 running = 0;
    qint64 waiting = 0;
};

std::optional<SchedstatFields> schedstatFields(const QByteArray& line)
{
    const QByteArrayList fields = line.simplified().split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    bool runningOk = false;
    bool waitingOk = false;
    const SchedstatFields read{fields.at(0).toLongLong(&runningOk), fields.at(1).toLongLong(&waitingOk)};
    if (!runningOk || !waitingOk || read.running < 0 || read.waiting < 0)
        return std::nullopt;
    return read;
}

std::optional<qint64> threadNanoseconds(qint64 pid, const QString& tid)
{
    return runNanoseconds(readProcFile(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(tid)));
}

// The parent id in /proc/<pid>/stat: the fourth field, counted after the
// command name, which is in parentheses and may itself hold blanks.
std::optional<qint64> parentOf(const QByteArray& stat)
{
    // Searching from the end copes with a parenthesis inside the name: in "42 (a) b) S 7" the rest
    // is "S 7", whose field 1 is the parent, 7.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QByteArrayList fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 parent = fields.at(1).toLongLong(&ok);
    return ok ? std::optional(parent) : std::nullopt;
}

}  // namespace

std::optional<qint64> runNanoseconds(const QByteArray& schedstatLine)
{
    const std::optional<SchedstatFields> fields = schedstatFields(schedstatLine);
    return fields ? std::optional(fields->running) : std::nullopt;
}

std::optional<qint64> scheduledNanoseconds(const QByteArray& schedstatLine)
{
    const std::optional<SchedstatFields> fields = schedstatFields(schedstatLine);
    return fields ? std::optional(fields->running + fields->waiting) : std::nullopt;
}

std::optional<double> mainThreadScheduledMs(qint64 pid)
{
    const std::optional<qint64> nanoseconds =
        scheduledNanoseconds(readProcFile(QStringLiteral("/proc/%1/schedstat").arg(pid)));
    return nanoseconds ? std::optional(double(*nanoseconds) / 1e6) : std::nullopt;
}

std::optional<ProcessTimes> of(qint64 pid)
{
    const std::optional<qint64> main = threadNanoseconds(pid, QString::number(pid));
    if (!main)
        return std::nullopt;
    qint64 all = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // A thread that ends between the listing and the read adds 0 instead of spoiling the sum.
    for (const QString& tid : tasks)
        all += threadNanoseconds(pid, tid).value_or(0);
    return ProcessTimes{double(*main) / 1e6, double(all) / 1e6};
}

QList<qint64> descendants()
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        if (const std::optional<qint64> parent = parentOf(readProcFile(QStringLiteral("/proc/%1/stat").arg(pid))))
            children.insert(*parent, pid);
    }
    QList<qint64> found;
    QList<qint64> toVisit{QCoreApplication::applicationPid()};
    while (!toVisit.isEmpty()) {
        const qint64 parent = toVisit.takeLast();
        // Entries with equal keys lie next to each other in a QMultiHash, so the first other key
        // ends this parent's children.
        for (auto it = children.constFind(parent); it != children.cend() && it.key() == parent; ++it) {
            found.append(it.value());
            toVisit.append(it.value());
        }
    }
    return found;
}

}  // namespace SchedulerCpu
