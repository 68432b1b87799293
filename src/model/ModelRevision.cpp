/*
 * Hands out revision stamps from one atomic counter, starting at 1.
 */
#include "ModelRevision.h"

#include <atomic>

namespace ModelRevision {

quint64 next()
{
    static std::atomic<quint64> counter{0};
    // fetch_add returns the old value, hence the + 1. Relaxed order is enough because stamps only
    // need to be distinct.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace ModelRevision
