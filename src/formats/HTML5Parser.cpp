#include "HTML5Parser.h"

#include "HTMLTree.h"
#include "HtmlFragment.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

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
    QString text = HtmlFragment::text(utf8);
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

// One node's own event: its text, or its start tag; true when its children
// and then its end tag follow.
bool open(const GumboNode& node, HTMLTree::Builder& builder, XmlNames& xmlNames, QString& keptName)
{
    switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        builder.characters(xmlCharacters(node.v.text.text));
        return false;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        break;
    default:  // comments (and the document, which a fragment has not)
        return false;
    }
    const GumboElement& element = node.v.element;
    const QString name = elementName(element);
    keptName.clear();
    if (xmlNames.accepts(name)) {
        QMap<QString, QString> attributes;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const QString attributeName = HtmlFragment::text(attribute->name);
            if (xmlNames.accepts(attributeName))
                attributes.insert(attributeName, xmlCharacters(attribute->value));
        }
        builder.startElement(name, std::move(attributes));
        keptName = name;
    }
    return true;
}

// Walks the tree with a stack of its own, so any depth is read.
void walk(const GumboVector& topLevel, HTMLTree::Builder& builder, XmlNames& xmlNames)
{
    struct Frame {
        const GumboVector* children;
        unsigned next;
        QString keptName;  // the element's name when its tags were written
    };
    std::vector<Frame> stack{{&topLevel, 0, QString()}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children->length) {
            if (!frame.keptName.isEmpty())
                builder.endElement(frame.keptName);
            stack.pop_back();
            continue;
        }
        const auto& node = *static_cast<const GumboNode*>(frame.children->data[frame.next++]);
        QString keptName;
        if (open(node, builder, xmlNames, keptName))
            stack.push_back({&node.v.element.children, 0, keptName});
    }
}

}  // namespace

QList<HTMLNode> parse(const QString& html)
{
    const HtmlFragment fragment(html);
    HTMLTree::Builder builder;
    XmlNames xmlNames;
    walk(fragment.root().v.element.children, builder, xmlNames);
    return builder.finish();
}

}  // namespace HTML5Parser
