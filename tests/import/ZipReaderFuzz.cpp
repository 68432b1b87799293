// Fuzzes the ZIP reader: any bytes give a reader or none, any entry data or
// none, without crashing, and data that comes back has the size recorded.
//
// A longer run (clang, from the repository root):
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON
//   cmake --build build-fuzz --target zip_reader_fuzz
//   mkdir -p build-fuzz/zip-reader-corpus
//   build-fuzz/tests/import/zip_reader_fuzz -max_total_time=3600 -rss_limit_mb=2048 -timeout=10 build-fuzz/zip-reader-corpus tests/import/fuzz/zip_reader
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
