#pragma once

#include "EventLoopWait.h"
#include "TiptapBridge.h"

#include <optional>

// Flushes the bridge's page and runs the event loop until the flush is over:
// its outcome, none when it has not ended within the time.
inline std::optional<TiptapBridge::FlushOutcome> flushAndWait(TiptapBridge& bridge, int timeoutMs = 120000)
{
    std::optional<TiptapBridge::FlushOutcome> outcome;
    bridge.flushFromPage([&outcome](TiptapBridge::FlushOutcome ended) { outcome = ended; });
    EventLoopWait::until([&] { return outcome.has_value(); }, timeoutMs);
    return outcome;
}
