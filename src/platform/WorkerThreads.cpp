#include "WorkerThreads.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace WorkerThreads {

namespace {

constexpr std::uint64_t resetOnFork = 0x01;  // SCHED_FLAG_RESET_ON_FORK

// The kernel's first layout of its scheduling attributes, which every kernel
// since 3.14 takes; glibc 2.36 has no wrapper for the calls.
struct SchedulingAttributes {
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0;  // for an ordinary thread, its slice in ns
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};

bool readAttributes(SchedulingAttributes& attributes, long threadID = 0)
{
    return syscall(SYS_sched_getattr, threadID, &attributes, unsigned(sizeof attributes), 0u) == 0;
}

}  // namespace

void askForLongSlices()
{
    thread_local bool asked = false;
    if (std::exchange(asked, true))
        return;
    SchedulingAttributes attributes;
    if (!readAttributes(attributes))
        return;
    // Only ordinary and batch threads take a slice; the nice value read back
    // is passed on, so a program started under nice keeps it.
    if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH)
        return;
    attributes.size = sizeof attributes;
    // Threads this one starts (a pool may grow from inside its work) begin
    // with ordinary slices again.
    attributes.flags = resetOnFork;
    attributes.runtime = std::uint64_t(std::chrono::nanoseconds(longSlice).count());
    if (syscall(SYS_sched_setattr, 0, &attributes, 0u) != 0)
        qWarning("[WorkerThreads] cannot ask for long time slices: %s", strerror(errno));
}

std::chrono::nanoseconds sliceOf(long threadID)
{
    SchedulingAttributes attributes;
    if (!readAttributes(attributes, threadID))
        return {};
    return std::chrono::nanoseconds(attributes.runtime);
}

}  // namespace WorkerThreads
