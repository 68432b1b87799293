#include "WorkerThreads.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct ThreadState {
    std::chrono::nanoseconds slice{};
    int nice = 0;
};

ThreadState stateOfThisThread()
{
    return {WorkerThreads::sliceOf(), getpriority(PRIO_PROCESS, 0)};
}

// Runs the steps on a thread of its own and tells how it was left.
template <typename Steps>
ThreadState onAThreadOfItsOwn(Steps steps)
{
    ThreadState state;
    std::thread thread([&] {
        steps();
        state = stateOfThisThread();
    });
    thread.join();
    return state;
}

// A kernel that takes slice requests says what slice an ordinary thread has.
bool kernelTellsSlices()
{
    return WorkerThreads::sliceOf() > 0ns;
}

}  // namespace

TEST(WorkerThreads, AThreadThatAsksGetsLongSlicesAndKeepsItsNiceValue)
{
    const ThreadState before = stateOfThisThread();
    const ThreadState asked = onAThreadOfItsOwn([] {
        // As under a program started with nice; lowering one's own
        // priority needs no privilege.
        ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 4), 0);
        WorkerThreads::askForLongSlices();
        WorkerThreads::askForLongSlices();
    });
    const ThreadState notAsked = onAThreadOfItsOwn([] {});
    ThreadState startedByOneThatAsked;
    onAThreadOfItsOwn([&] {
        WorkerThreads::askForLongSlices();
        startedByOneThatAsked = onAThreadOfItsOwn([] {});
    });

    EXPECT_EQ(asked.nice, 4);
    EXPECT_EQ(notAsked.nice, before.nice);
    if (!kernelTellsSlices()) {
        EXPECT_EQ(asked.slice, 0ns) << "a kernel that takes no slice requests";
        return;
    }
    EXPECT_EQ(asked.slice, WorkerThreads::longSlice);
    EXPECT_LT(notAsked.slice, WorkerThreads::longSlice);
    EXPECT_EQ(startedByOneThatAsked.slice, notAsked.slice) << "a thread started by one that asked";
    EXPECT_EQ(stateOfThisThread().slice, before.slice) << "the asking thread's slice only";
}
