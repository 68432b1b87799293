#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>

// Runs work in a child process with a limit on its processor time and on the
// memory it may add, so that a test can show a hostile input is read or
// refused within bounds instead of hanging the suite or exhausting the
// machine. Processor time does not grow when the machine is busy; work
// blocked without computing (neither running nor waiting for a processor)
// for a few times the bound is stopped too. The work
// returns a short report (what was imported, or the message of a refusal)
// that the test then checks. Under AddressSanitizer, which reserves address
// space of its own, only the time is bounded, and more loosely, as that
// build runs the same work several times slower.
namespace BoundedRun {

struct Outcome {
    bool finished = false;     // the work returned within both bounds
    bool timedOut = false;
    bool outOfMemory = false;  // an allocation failed
    int signal = 0;            // the signal that ended the work, if one did
    QByteArray report;         // what the work returned

    // For test messages: how the run ended.
    QByteArray describe() const;
};

Outcome run(const std::function<QByteArray()>& work, std::chrono::seconds time, qint64 memoryBytes);

}  // namespace BoundedRun
