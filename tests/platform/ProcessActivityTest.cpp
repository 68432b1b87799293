#include "ProcessActivity.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that spins on one processor at that niceness, or sleeps.
class Child {
public:
    enum class Does { spin, sleep };

    Child(Does does, int cpu, int niceness)
    {
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        ::setpriority(PRIO_PROCESS, 0, niceness);
        if (does == Does::sleep) {
            for (;;)
                ::pause();
        }
        volatile unsigned long spins = 0;
        for (;;)
            spins = spins + 1;
    }

    ~Child()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// How many times the process was given a processor, as the kernel counts
// them; nothing once it is gone.
std::optional<qint64> turnsOnProcessor(pid_t pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> fields = schedstat.readAll().simplified().split(' ');
    if (fields.size() < 3)
        return std::nullopt;
    return fields[2].toLongLong();
}

// A field of the process's stat line, counted from 1 (the state is 3, the
// niceness 19); empty once it is gone.
constexpr int stateField = 3;
constexpr int niceField = 19;
QByteArray statField(pid_t pid, int field)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // The name, in parentheses, may hold spaces: fields count from its end.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).simplified().split(' ');
    return field - 3 < fields.size() ? fields[field - 3] : QByteArray();
}

int firstAllowedProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            return cpu;
    }
    return 0;
}

}  // namespace

// On a loaded machine a page at work may get little of the processor; it
// waits for it all the time, and counts as at work. One that sleeps (hung
// on nothing) or is stopped does not.
TEST(ProcessActivity, AProcessWaitingForTheProcessorCountsAsAtWork)
{
    const int cpu = firstAllowedProcessor();
    // Beside a spinner at the usual niceness, one at the lowest priority
    // gets about 1.5 % of their processor.
    Child hog(Child::Does::spin, cpu, 0);
    Child starved(Child::Does::spin, cpu, 19);
    Child sleeper(Child::Does::sleep, cpu, 0);
    ASSERT_GT(hog.pid(), 0);
    ASSERT_GT(starved.pid(), 0);
    ASSERT_GT(sleeper.pid(), 0);
    // Each child first waits its turn to settle: the starved one at its
    // niceness, the sleeper asleep.
    QElapsedTimer settling;
    settling.start();
    while (statField(starved.pid(), niceField) != "19" || statField(sleeper.pid(), stateField) != "S") {
        ASSERT_LT(settling.elapsed(), 120000) << "the children never settled: the starved one at niceness "
                                              << statField(starved.pid(), niceField).constData()
                                              << ", the sleeper in state "
                                              << statField(sleeper.pid(), stateField).constData();
        QThread::msleep(20);
    }
    ProcessActivity starvedActivity(starved.pid());
    ProcessActivity sleeperActivity(sleeper.pid());
    // The kernel counts a wait when the process is given the processor at
    // its end: on a busy machine the starved one may wait longer than a
    // second for its turn, so the look waits for two turns of it.
    const std::optional<qint64> turnsBefore = turnsOnProcessor(starved.pid());
    ASSERT_TRUE(turnsBefore);
    QThread::msleep(1000);
    QElapsedTimer waited;
    waited.start();
    while (turnsOnProcessor(starved.pid()).value_or(0) < *turnsBefore + 2) {
        ASSERT_LT(waited.elapsed(), 120000) << "the starved process was never given the processor twice";
        QThread::msleep(20);
    }
    EXPECT_TRUE(starvedActivity.workedSinceLastLook());
    EXPECT_FALSE(sleeperActivity.workedSinceLastLook());

    ::kill(starved.pid(), SIGSTOP);
    QThread::msleep(200);
    starvedActivity.workedSinceLastLook();
    QThread::msleep(500);
    EXPECT_FALSE(starvedActivity.workedSinceLastLook()) << "a stopped process does not work";
}

TEST(ProcessActivity, AProcessThatIsGoneDoesNotWork)
{
    pid_t pid = -1;
    {
        Child gone(Child::Does::sleep, firstAllowedProcessor(), 0);
        pid = gone.pid();
    }
    ProcessActivity activity(pid);
    EXPECT_FALSE(activity.workedSinceLastLook());
}
