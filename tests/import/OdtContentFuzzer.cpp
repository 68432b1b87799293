// Feeds arbitrary bytes to the OpenDocument reader as the content of a
// package, and converts what it reads as an import does. The conversion's
// HTML comes sanitized: a second pass must find nothing to change.
#include "HtmlSanitizer.h"
#include "OdtReader.h"
#include "PackagePartFuzzer.h"
#include "RichTextToHtml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray package = packageWith(QStringLiteral("content.xml"), bytes,
                                           QStringLiteral("application/vnd.oasis.opendocument.text"));
    if (const std::optional<AttributedText> text = OdtReader::read(package)) {
        const QString html = DocumentImporter::html(*text);
        if (HtmlSanitizer::sanitize(html) != html)
            std::abort();
    }
    return 0;
}
