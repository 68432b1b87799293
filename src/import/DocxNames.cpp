#include "DocxNames.h"

#include <array>

namespace DocxImporter {
namespace {

struct KnownNamespace {
    QLatin1String uri;
    QLatin1String prefix;  // with its colon; empty for the relationships list
};

constexpr std::array<KnownNamespace, 8> knownNamespaces{{
    {QLatin1String("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), QLatin1String("w:")},
    {QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), QLatin1String("r:")},
    {QLatin1String("http://schemas.openxmlformats.org/drawingml/2006/main"), QLatin1String("a:")},
    {QLatin1String("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"), QLatin1String("wp:")},
    {QLatin1String("http://schemas.openxmlformats.org/markup-compatibility/2006"), QLatin1String("mc:")},
    {QLatin1String("http://schemas.microsoft.com/office/word/2010/wordprocessingShape"), QLatin1String("wps:")},
    {QLatin1String("urn:schemas-microsoft-com:vml"), QLatin1String("v:")},
    {QLatin1String("http://schemas.openxmlformats.org/package/2006/relationships"), QLatin1String("")},
}};

const KnownNamespace* knownNamespace(QStringView uri)
{
    if (uri.isEmpty())
        return nullptr;
    for (const KnownNamespace& known : knownNamespaces) {
        if (uri == known.uri)
            return &known;
    }
    return nullptr;
}

}  // namespace

QString usualName(const QXmlStreamReader& xml)
{
    const KnownNamespace* known = knownNamespace(xml.namespaceUri());
    return known ? known->prefix + xml.name() : xml.qualifiedName().toString();
}

bool isKnownNamespace(QStringView uri)
{
    return knownNamespace(uri) != nullptr;
}

std::optional<QString> attribute(const QXmlStreamReader& xml, const char* latin1Name)
{
    const QLatin1String usualName(latin1Name);
    const qsizetype colon = usualName.indexOf(u':');
    const QLatin1String prefix = usualName.first(colon + 1);
    const QLatin1String name = usualName.sliced(colon + 1);
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        const KnownNamespace* known = knownNamespace(attribute.namespaceUri());
        if (known ? known->prefix == prefix && attribute.name() == name : attribute.qualifiedName() == usualName)
            return attribute.value().toString();
    }
    return std::nullopt;
}

}  // namespace DocxImporter
