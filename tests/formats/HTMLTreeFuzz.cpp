// Fuzzes the HTML tree: parsing never crashes, and whatever it parses
// serialises to well-formed XHTML (the e-book writer's chapter files).
//
// A longer run: scripts/fuzz.sh html_tree_fuzz 3600
#include "HTMLTree.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString markup = HTMLTree::serialize(HTMLTree::parse(html));
    QXmlStreamReader reader(QStringLiteral("<root>") + markup + QStringLiteral("</root>"));
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort();
    return 0;
}
