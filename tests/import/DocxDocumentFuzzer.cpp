// Feeds arbitrary bytes to the Word reader as the main document of a
// package, and cleans what it reads as an import does.
#include "DocxReader.h"
#include "HtmlSanitizer.h"
#include "PackagePartFuzzer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QString> html = DocxImporter::html(packageWith(QStringLiteral("word/document.xml"), bytes)))
        HtmlSanitizer::sanitize(*html);
    return 0;
}
