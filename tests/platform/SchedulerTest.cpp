/*
 * Runs real timers through the Qt event loop, so tasks run only while a test waits in qWaitFor or
 * qWait. Tasks append to a list or set a flag captured by reference, which shows both whether and
 * in what order they ran.
 */
#include "Scheduler.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(SchedulerTest, TimersRunTheirTasksOnceAndCancelledOnesNever)
{
    TimerScheduler scheduler;
    QStringList ran;
    const auto cancelled = scheduler.schedule(1ms, [&] { ran.append(QStringLiteral("cancelled")); });
    scheduler.schedule(5ms, [&] {
        ran.append(QStringLiteral("later"));
        // A task may schedule another one.
        scheduler.schedule(0ms, [&] { ran.append(QStringLiteral("chained")); });
    });
    scheduler.schedule(0ms, [&] { ran.append(QStringLiteral("first")); });
    scheduler.cancel(cancelled);
    // Cancelling the same task a second time must do no harm.
    scheduler.cancel(cancelled);

    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }));
    // The extra wait gives a cancelled or repeated task time to show itself.
    QTest::qWait(20);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("later"), QStringLiteral("chained")}));
}

TEST(SchedulerTest, TasksLeftWhenTheSchedulerGoesNeverRun)
{
    bool ran = false;
    {
        TimerScheduler scheduler;
        scheduler.schedule(0ms, [&] { ran = true; });
    }
    QTest::qWait(10);
    EXPECT_FALSE(ran);
}

TEST(SchedulerTest, ATestCanInstallTheMainQueue)
{
    Scheduler& timers = Scheduler::mainQueue();
    TimerScheduler installed;
    {
        ScopedScheduler scope(installed);
        EXPECT_EQ(&Scheduler::mainQueue(), &installed);
    }
    // The end of the scope puts the former queue back.
    EXPECT_EQ(&Scheduler::mainQueue(), &timers);
}

}  // namespace
