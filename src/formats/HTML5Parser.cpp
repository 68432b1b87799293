#include "HTML5Parser.h"

#include "HTMLTree.h"
#include "HtmlFragment.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace HTML5Parser {

namespace {

QString fromPiece(const GumboStringPiece& piece)
{
    return QString::fromUtf8(piece.data, qsizetype(piece.length));
}

// Control characters that XML 1.0 cannot hold, which HTML lets through (as
// in "&#23;"); they carry no visible text.
bool xmlForbids(QChar c)
{
    return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE;
}

QString xmlCharacters(const char* utf8)
{
    QString text = QString::fromUtf8(utf8);
    text.removeIf(xmlForbids);
    return text;
}

// Whether XML (as Qt's reader sees it) accepts a name; HTML's rules are far
// looser. Names repeat, so each is tried once per parse.
class XmlNames {
public:
    bool accepts(const QString& name)
    {
        const auto known = m_verdicts.constFind(name);
        if (known != m_verdicts.cend())
            return *known;
        if (std::any_of(name.cbegin(), name.cend(), xmlForbids))
            return false;
        // Tried as element and attribute name at once: Qt checks the two
        // differently.
        QXmlStreamReader reader(QStringLiteral("<%1 %1=\"\"/>").arg(name));
        reader.setNamespaceProcessing(false);
        bool accepted = false;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                const auto attributes = reader.attributes();
                accepted = reader.qualifiedName() == name && attributes.size() == 1
                    && attributes.first().qualifiedName() == name;
            }
        }
        accepted = accepted && !reader.hasError();
        m_verdicts.insert(name, accepted);
        return accepted;
    }

private:
    QHash<QString, bool> m_verdicts;
};

QString elementName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    GumboStringPiece tag = element.original_tag;
    gumbo_tag_from_original_text(&tag);
    return fromPiece(tag).toLower();
}

void walk(const GumboNode& node, HTMLTree::Builder& builder, XmlNames& xmlNames)
{
    switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        builder.characters(xmlCharacters(node.v.text.text));
        return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        break;
    default:  // comments (and the document, which a fragment has not)
        return;
    }
    const GumboElement& element = node.v.element;
    const QString name = elementName(element);
    const bool keep = xmlNames.accepts(name);
    if (keep) {
        QMap<QString, QString> attributes;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const QString attributeName = QString::fromUtf8(attribute->name);
            if (xmlNames.accepts(attributeName))
                attributes.insert(attributeName, xmlCharacters(attribute->value));
        }
        builder.startElement(name, std::move(attributes));
    }
    for (unsigned i = 0; i < element.children.length; ++i)
        walk(*static_cast<const GumboNode*>(element.children.data[i]), builder, xmlNames);
    if (keep)
        builder.endElement(name);
}

}  // namespace

QList<HTMLNode> parse(const QString& html)
{
    const HtmlFragment fragment(html);
    HTMLTree::Builder builder;
    XmlNames xmlNames;
    const GumboVector& nodes = fragment.root().v.element.children;
    for (unsigned i = 0; i < nodes.length; ++i)
        walk(*static_cast<const GumboNode*>(nodes.data[i]), builder, xmlNames);
    return builder.finish();
}

}  // namespace HTML5Parser
