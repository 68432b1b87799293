#pragma once

#include <chrono>

// Threads that keep every core busy for a while, such as the search reading
// the whole library on each key, ask the scheduler for long time slices.
// A thread that wakes with a shorter slice, as the window's thread does for
// its next event, then runs at once instead of waiting until a worker's
// slice runs out: with 10,000 sheets that wait was most of the window's
// longest stall per search key. Kernels that take no slice request from an
// ordinary thread (before Linux 6.12) leave the thread as it was.
namespace WorkerThreads {

inline constexpr std::chrono::milliseconds longSlice{12};

// Asks for long slices for the calling thread, once per thread; its nice
// value and scheduling policy stay as they are.
void askForLongSlices();

// The slice the kernel gives a thread of this process (0: the calling one),
// or zero where the kernel does not say.
std::chrono::nanoseconds sliceOf(long threadID = 0);

}  // namespace WorkerThreads
