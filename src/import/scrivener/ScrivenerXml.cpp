/*
 * Parses XML in two passes: a streaming one that only counts nesting, then the building of the
 * tree if the count stayed within the limit.
 */
#include "ScrivenerXml.h"

#include "XmlBytesReader.h"

namespace ScrivenerXml {

bool nestsTooDeeply(QByteArrayView bytes)
{
    // The bytes outlive the reader: no copy of them is needed.
    XmlBytesReader reader(QByteArray::fromRawData(bytes.data(), bytes.size()));
    // With namespaces on, an undeclared prefix would end the reading with an error before deeper
    // elements were counted.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Level 256 still passes; level 257 is refused.
            if (++depth > maxNesting)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

std::optional<QDomDocument> parse(QByteArrayView bytes)
{
    if (nestsTooDeeply(bytes))
        return std::nullopt;
    QDomDocument document;
    if (!document.setContent(bytes.toByteArray()))
        return std::nullopt;
    return document;
}

}  // namespace ScrivenerXml
