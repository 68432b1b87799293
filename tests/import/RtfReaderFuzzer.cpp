// Feeds arbitrary bytes to the RTF reader and converts whatever it reads.
// The conversion's HTML comes sanitized, and an import takes it as it is:
// a second pass of the sanitizer must find nothing to change.
#include "HtmlSanitizer.h"
#include "RichTextToHtml.h"
#include "RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<AttributedText> text = RtfReader::read(bytes)) {
        const QString html = DocumentImporter::html(*text);
        if (HtmlSanitizer::sanitize(html) != html)
            std::abort();
    }
    return 0;
}
