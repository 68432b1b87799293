/*
 * Keeps one atomic pointer to the installed clock, where null selects the system clock; readers
 * may be on other threads.
 */
#include "Clock.h"

#include <atomic>

namespace {
const SystemClock systemClock;
std::atomic<const Clock*> installedClock{nullptr};
}  // namespace

const Clock& Clock::current()
{
    const Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : systemClock;
}

void Clock::setCurrent(const Clock* clock)
{
    installedClock.store(clock, std::memory_order_release);
}
