// Any bytes may stand in a project's activity log: reading must never crash,
// and whatever reads as a log must write back and read again unchanged.
#include "ActivityCodec.h"
#include "ActivityLog.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace GoalsManager;
    const auto entries = decodeActivity(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!entries)
        return 0;
    const auto bytes = encodeActivity(*entries);
    if (!bytes || decodeActivity(*bytes) != entries)
        std::abort();
    const QDateTime now = QDateTime(QDate(2025, 3, 6), QTime(10, 0), Qt::UTC);
    if (compactActivity(*entries, now).size() > entries->size())
        std::abort();
    return 0;
}
