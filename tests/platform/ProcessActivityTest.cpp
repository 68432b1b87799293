#include "ProcessActivity.h"

#include <QThread>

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
    ProcessActivity starvedActivity(starved.pid());
    ProcessActivity sleeperActivity(sleeper.pid());
    QThread::msleep(1000);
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
