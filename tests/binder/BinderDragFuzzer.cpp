// Feeds arbitrary bytes to the drag payload reader; whatever decodes must
// encode and decode again to the same payload.
#include "BinderDragItem.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto payload = BinderDragItem::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (payload && BinderDragItem::fromJson(payload->toJson()) != payload)
        std::abort();
    return 0;
}
