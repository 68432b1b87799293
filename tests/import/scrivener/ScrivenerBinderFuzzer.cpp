// Feeds arbitrary bytes to the Scrivener binder parser as a ".scrivx" file.
#include "ScrivenerReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ScrivenerReader::parseBinder(bytes, QStringLiteral("/nonexistent/Fuzz.scriv"));
    return 0;
}
