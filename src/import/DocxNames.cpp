/*
 * Ties the Word reader to one table of namespaces, so that the code around it can compare plain
 * strings such as "w:p" whatever prefixes a package declares. Each function hands its question to
 * a shared constant built from that table.
 */
#include "DocxNames.h"

#include "XmlNames.h"

#include <array>

namespace DocxImporter {
namespace {

// The count in the type has to grow with the entries. The last namespace has an empty prefix, so
// its elements are matched by bare names such as "Relationship".
constexpr std::array<XmlNames::Namespace, 8> knownNamespaces{{
    {QLatin1String("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), QLatin1String("w:")},
    {QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), QLatin1String("r:")},
    {QLatin1String("http://schemas.openxmlformats.org/drawingml/2006/main"), QLatin1String("a:")},
    {QLatin1String("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"), QLatin1String("wp:")},
    {QLatin1String("http://schemas.openxmlformats.org/markup-compatibility/2006"), QLatin1String("mc:")},
    {QLatin1String("http://schemas.microsoft.com/office/word/2010/wordprocessingShape"), QLatin1String("wps:")},
    {QLatin1String("urn:schemas-microsoft-com:vml"), QLatin1String("v:")},
    {QLatin1String("http://schemas.openxmlformats.org/package/2006/relationships"), QLatin1String("")},
}};

constexpr XmlNames wordNames{knownNamespaces};

}  // namespace

QString usualName(const QXmlStreamReader& xml)
{
    return wordNames.usualName(xml);
}

bool isKnownNamespace(QStringView uri)
{
    return wordNames.isKnown(uri);
}

std::optional<QString> attribute(const QXmlStreamReader& xml, const char* latin1Name)
{
    return wordNames.attribute(xml.attributes(), QLatin1String(latin1Name));
}

}  // namespace DocxImporter
