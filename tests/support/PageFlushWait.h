#pragma once

#include "EventLoopWait.h"
#include "TiptapBridge.h"

#include <optional>

// Flushes the bridge's page and runs the event loop until the flush is over:
// its outcome, none when it has not ended within the time.
inline std::optional<TiptapBridge::FlushOutcome> flushAndWait(
    TiptapBridge& bridge, int timeoutMs = 120000,
    TiptapBridge::LateKeys lateKeys = TiptapBridge::LateKeys::graceOnly)
{
    std::optional<TiptapBridge::FlushOutcome> outcome;
    bridge.flushFromPage(
        TiptapBridge::patientFlushWait(), [&outcome](TiptapBridge::FlushOutcome ended) { outcome = ended; }, lateKeys);
    EventLoopWait::until([&] { return outcome.has_value(); }, timeoutMs);
    return outcome;
}

// The same right after keys typed into the page, for a test of what the page
// then reports: the flush ends once the page has handled the keys, as the
// flush on the way out does. The request travels apart from the keys and may
// overtake them; the grace a flush otherwise gives late keys is a matter of
// time, which a busy machine decides.
inline std::optional<TiptapBridge::FlushOutcome> flushBehindKeysAndWait(TiptapBridge& bridge)
{
    return flushAndWait(bridge, 120000, TiptapBridge::LateKeys::withinBound);
}
