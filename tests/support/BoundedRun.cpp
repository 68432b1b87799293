#include "BoundedRun.h"

#include "SchedulerCpu.h"

#include <QElapsedTimer>
#include <QFile>

#include <new>

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BoundedRun {
namespace {

constexpr int finishedCode = 0;
constexpr int outOfMemoryCode = 3;
// The sanitizer builds are unoptimised and check every access: the same work
// takes them up to twenty times as long (a 9 MiB Markdown list walks its
// lines through many small views, each access checked).
constexpr int sanitizerSlowdown = 20;
// How long the work may be blocked (neither running nor waiting for a
// processor), in multiples of its processor time.
constexpr int blockedAllowance = 6;
constexpr int watchIntervalMs = 100;

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The address space the process uses now, in bytes.
qint64 addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            return;
        written += n;
    }
}

rlim_t processorSeconds(std::chrono::seconds time)
{
    return rlim_t(time.count()) * (underAddressSanitizer() ? sanitizerSlowdown : 1);
}

// How long the child has been blocked. A busy machine keeps it waiting for a
// processor, which the kernel counts apart, so only a read or a lock that
// does not return makes this grow. Where the kernel keeps no such count, the
// clock stands in.
double blockedMs(pid_t child, const QElapsedTimer& sinceStart)
{
    return double(sinceStart.elapsed()) - SchedulerCpu::mainThreadScheduledMs(child).value_or(0);
}

[[noreturn]] void runChild(const std::function<QByteArray()>& work, std::chrono::seconds time, qint64 memoryBytes,
                           int reportFd)
{
    if (!underAddressSanitizer()) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(addressSpaceInUse() + memoryBytes);
        setrlimit(RLIMIT_AS, &limit);
    }
    // Processor time, so that a machine busy with other work does not make
    // the bound fail; the default action of the signal ends the process.
    const rlim_t seconds = processorSeconds(time);
    rlimit cpu{};
    getrlimit(RLIMIT_CPU, &cpu);
    cpu.rlim_cur = seconds;
    setrlimit(RLIMIT_CPU, &cpu);
    try {
        writeAll(reportFd, work());
    } catch (const std::bad_alloc&) {
        _exit(outOfMemoryCode);
    }
    _exit(finishedCode);
}

}  // namespace

QByteArray Outcome::describe() const
{
    if (finished)
        return "finished: " + report;
    if (timedOut)
        return "ran out of time";
    if (outOfMemory)
        return "ran out of memory";
    // Qt aborts where it cannot allocate.
    return "ended by signal " + QByteArray::number(signal);
}

Outcome run(const std::function<QByteArray()>& work, std::chrono::seconds time, qint64 memoryBytes)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        close(pipeEnds[0]);
        runChild(work, time, memoryBytes, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    Outcome outcome;
    QElapsedTimer sinceStart;
    sinceStart.start();
    const double blockedLimitMs = double(processorSeconds(time)) * 1000 * blockedAllowance;
    bool stoppedAsBlocked = false;
    char buffer[4096];
    pollfd report{pipeEnds[0], POLLIN, 0};
    for (;;) {
        const int ready = poll(&report, 1, watchIntervalMs);
        if (ready == 0) {
            if (blockedMs(child, sinceStart) > blockedLimitMs) {
                stoppedAsBlocked = true;
                kill(child, SIGKILL);
                break;
            }
            continue;
        }
        const ssize_t n = ready < 0 ? -1 : read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        outcome.report.append(buffer, n);
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        outcome.finished = WEXITSTATUS(status) == finishedCode;
        outcome.outOfMemory = WEXITSTATUS(status) == outOfMemoryCode;
    } else if (WIFSIGNALED(status)) {
        outcome.timedOut = stoppedAsBlocked || WTERMSIG(status) == SIGXCPU;
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace BoundedRun
