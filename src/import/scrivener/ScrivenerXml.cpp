#include "ScrivenerXml.h"

#include <QXmlStreamReader>

namespace ScrivenerXml {

bool nestsTooDeeply(QByteArrayView bytes)
{
    QXmlStreamReader reader(bytes.toByteArray());
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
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
