// Feeds arbitrary bytes to the Word reader as the main document of a
// package. The import takes what it reads without a second parse, so the
// sanitizer must find nothing in it to remove or change.
#include "DocxReader.h"
#include "HtmlSanitizer.h"
#include "PackagePartFuzzer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> html = DocxImporter::html(packageWith(QStringLiteral("word/document.xml"), bytes));
    if (html && HtmlSanitizer::sanitize(*html) != *html)
        std::abort();
    return 0;
}
