// Feeds arbitrary bytes, decoded as a text file is, to the Markdown reader.
#include "ImportText.h"
#include "MarkdownReader.h"
#include "TextDecoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QString> text = TextDecoding::decode(bytes))
        MarkdownReader::html(DocumentImporter::markdownLines(*text));
    return 0;
}
