// Fuzzes the Word body: any HTML gives a document part that parses as XML.
//
// A longer run: scripts/fuzz.sh docx_body_fuzz 3600
#include "DocxWriter.h"
#include "ExportStyle.h"
#include "WMLBodyParser.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString document = wordDocumentXML(WMLBodyParser::convert(html),
                                             ExportStyles::wordPreset(ExportStyle::novel), PaperSize::a4);
    QXmlStreamReader reader(document);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort();
    return 0;
}
