// Fuzzes the ZIP reader: any bytes give a reader or none, any entry data or
// none, without crashing, and data that comes back has the size recorded.
//
// A longer run: scripts/fuzz.sh zip_reader_fuzz 3600
#include "ZipReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto reader = ZipReader::fromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!reader)
        return 0;
    for (auto entry = reader->entries().cbegin(); entry != reader->entries().cend(); ++entry) {
        const auto bytes = reader->data(entry.key());
        const qint64 recorded = entry->method == 0 ? entry->compressedSize : entry->uncompressedSize;
        if (bytes && bytes->size() != recorded)
            std::abort();
    }
    return 0;
}
