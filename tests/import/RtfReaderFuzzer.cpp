// Feeds arbitrary bytes to the RTF reader and converts whatever it reads.
#include "RichTextToHtml.h"
#include "RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<AttributedText> text = RtfReader::read(bytes))
        DocumentImporter::html(*text);
    return 0;
}
