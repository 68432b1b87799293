/*
 * Walks this program's descendants, tells the web engine's processes from the rest by the --type
 * argument of their command lines, and adds each one's memory as read from /proc. The command
 * lines are gathered before any process is classified, because a renderer is told from a zygote by
 * its parent's command line.
 */
#include "EngineMemory.h"

#include "SchedulerCpu.h"

#include <QByteArrayList>
#include <QFile>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace EngineMemory {

namespace {

// Empty when the file cannot be opened, as when the process has ended; the callers then come to
// parent 0, no kind or 0 MB.
QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1StringView(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent id in /proc/<pid>/stat: the second field after the command
// name, which is in parentheses and may hold blanks.
qint64 parentOf(qint64 pid)
{
    // The last parenthesis is sought because the name may hold one itself: "7 (a) b) S 42 …"
    // leaves "S 42 …", so the parent is 42.
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    const QByteArrayList fields = close < 0 ? QByteArrayList() : stat.mid(close + 1).simplified().split(' ');
    return fields.size() < 2 ? 0 : fields.at(1).toLongLong();
}

// The '=' is part of the match, so that asking for "--type" passes over a longer option that
// begins the same way.
QByteArray argument(const QByteArrayList& arguments, const QByteArray& name)
{
    for (const QByteArray& argument : arguments)
        if (argument.startsWith(name + '='))
            return argument.mid(name.size() + 1);
    return {};
}

}  // namespace

double pssMb(qint64 pid)
{
    // "Pss:   2048 kB" gives 2.0; the colon keeps longer names such as "Pss_Anon:" from matching.
    for (const QByteArray& line : procFile(pid, "smaps_rollup").split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString kindOf(const QByteArray& commandLine, bool parentIsZygote)
{
    const QByteArrayList arguments = commandLine.split('\0');
    const QByteArray type = argument(arguments, "--type");
    if (type.isEmpty())
        return {};
    if (type == "zygote")
        return parentIsZygote ? u"renderer"_s : u"zygote"_s;
    if (type == "utility") {
        const QByteArray subType = argument(arguments, "--utility-sub-type");
        return subType.isEmpty() ? u"utility"_s : u"utility: "_s + QString::fromUtf8(subType);
    }
    return QString::fromUtf8(type);
}

QList<Process> processes()
{
    QList<Process> found;
    QHash<qint64, QByteArray> commandLines;
    const QList<qint64> pids = SchedulerCpu::descendants();
    for (const qint64 pid : pids)
        commandLines.insert(pid, procFile(pid, "cmdline"));
    const auto isZygote = [&](qint64 pid) {
        return commandLines.contains(pid) && argument(commandLines.value(pid).split('\0'), "--type") == "zygote";
    };
    for (const qint64 pid : pids) {
        const QString kind = kindOf(commandLines.value(pid), isZygote(parentOf(pid)));
        // A process that ends after its command line was read stays in the list, with 0 MB.
        if (!kind.isEmpty())
            found.append({pid, kind, pssMb(pid)});
    }
    std::sort(found.begin(), found.end(), [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return found;
}

double totalMb(const QList<Process>& processes)
{
    double total = 0;
    for (const Process& process : processes)
        total += process.pssMb;
    return total;
}

}  // namespace EngineMemory
