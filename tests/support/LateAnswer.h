#pragma once

#include "EventLoopWait.h"

#include <memory>
#include <optional>

// A value that a callback hands over some time later (a script's result, a
// render's outcome). The callback shares the slot, so an answer that comes
// after the waiter gave up lands in the slot and harms nothing; a callback
// that wrote to the waiter's stack would write into a frame long gone.
template <typename T>
class LateAnswer {
public:
    // The callback to hand out; it may run after this object is gone.
    auto receiver() const
    {
        return [slot = m_slot](const T& value) { *slot = value; };
    }

    bool arrived() const { return m_slot->has_value(); }

    // Runs the event loop until the answer is there; true when it came in time.
    bool waitFor(int timeoutMs) const
    {
        return EventLoopWait::until([slot = m_slot] { return slot->has_value(); }, timeoutMs);
    }

    const std::optional<T>& value() const { return *m_slot; }

private:
    std::shared_ptr<std::optional<T>> m_slot = std::make_shared<std::optional<T>>();
};
