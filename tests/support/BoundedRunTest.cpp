#include "BoundedRun.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>
#include <vector>

#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double threadProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void pinToFirstAllowedProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    sched_setaffinity(0, sizeof one, &one);
}

}  // namespace

// A machine busy with other work keeps the work waiting for a processor far
// longer than its bound: that is not the work's fault, and it still finishes.
TEST(BoundedRun, WorkKeptWaitingForAProcessorStillFinishes)
{
    const BoundedRun::Outcome outcome = BoundedRun::run(
        [] {
            // Busy neighbour processes share its one processor; their time is
            // their own, not the work's.
            pinToFirstAllowedProcessor();
            std::vector<pid_t> neighbours;
            for (int i = 0; i < 15; ++i) {
                const pid_t neighbour = fork();
                if (neighbour == 0) {
                    prctl(PR_SET_PDEATHSIG, SIGKILL);
                    for (;;) {
                    }
                }
                neighbours.push_back(neighbour);
            }
            // Computes for 7 s by the clock, past six times its second of
            // processor time, using well under that second.
            QElapsedTimer clock;
            clock.start();
            const double processorAtStart = threadProcessorMs();
            while (clock.elapsed() < 7000 && threadProcessorMs() - processorAtStart < 800) {
            }
            for (const pid_t neighbour : neighbours) {
                kill(neighbour, SIGKILL);
                waitpid(neighbour, nullptr, 0);
            }
            return QByteArray::number(clock.elapsed());
        },
        std::chrono::seconds(1), 64 * 1024 * 1024);
    ASSERT_TRUE(outcome.finished) << outcome.describe().constData();
    EXPECT_GT(outcome.report.toLongLong(), 6000) << "the neighbours should have kept the work waiting";
}

TEST(BoundedRun, WorkBlockedPastItsAllowanceIsStopped)
{
    const BoundedRun::Outcome outcome = BoundedRun::run(
        [] {
            std::this_thread::sleep_for(std::chrono::hours(1));
            return QByteArray("woke");
        },
        std::chrono::seconds(1), 64 * 1024 * 1024);
    EXPECT_TRUE(outcome.timedOut) << outcome.describe().constData();
}
