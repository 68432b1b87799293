/*
 * Parses an HTML fragment with gumbo and replays the tree as start, text and end calls on an
 * HTMLTree::Builder, which hands back the nodes. walk() goes depth first and drops comments. The
 * names and texts it passes on are QString copies, so gumbo's output can be freed before the
 * builder finishes.
 */
#include "HTML5Parser.h"

#include "HTMLTree.h"

#include <gumbo.h>

#include <algorithm>

namespace HTML5Parser {

namespace {

QString fromPiece(const GumboStringPiece& piece)
{
    // A piece is a pointer with a length and has no terminating zero of its own.
    return QString::fromUtf8(piece.data, qsizetype(piece.length));
}

// The subset of XML names that HTML markup uses: no namespaces beyond a
// prefix, letters of any script.
bool isXmlName(const QString& name)
{
    // "h1" and "data-id" pass; "1a", "-x" and an empty name do not.
    if (name.isEmpty() || name.front().isDigit() || name.front() == u'-' || name.front() == u'.' || name.front() == u':')
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u':';
    });
}

QString elementName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    // For a tag gumbo doesn't know, the name must come from the source text. The call trims the
    // piece in place, hence the copy: "<My-Tag a=1>" shrinks to "My-Tag" and is returned as
    // "my-tag".
    GumboStringPiece tag = element.original_tag;
    gumbo_tag_from_original_text(&tag);
    return fromPiece(tag).toLower();
}

void walk(const GumboNode& node, HTMLTree::Builder& builder)
{
    switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        builder.characters(QString::fromUtf8(node.v.text.text));
        return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        break;
    default:  // comments (and the document, which a fragment has not)
        return;
    }
    const GumboElement& element = node.v.element;
    const QString name = elementName(element);
    // An element with an unfit name loses its tags but not its content: the children are still
    // walked and land in the enclosing element.
    const bool keep = isXmlName(name);
    if (keep) {
        QMap<QString, QString> attributes;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const QString attributeName = QString::fromUtf8(attribute->name);
            // An attribute such as "@click" is dropped alone; its element stays.
            if (isXmlName(attributeName))
                attributes.insert(attributeName, QString::fromUtf8(attribute->value));
        }
        builder.startElement(name, std::move(attributes));
    }
    for (unsigned i = 0; i < element.children.length; ++i)
        walk(*static_cast<const GumboNode*>(element.children.data[i]), builder);
    if (keep)
        builder.endElement(name);
}

}  // namespace

QList<HTMLNode> parse(const QString& html)
{
    // Must live until the walk is over, since original_tag points into this buffer.
    const QByteArray utf8 = html.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));

    // A fragment's nodes are the children of the "html" element gumbo makes.
    HTMLTree::Builder builder;
    const GumboVector& nodes = output->root->v.element.children;
    for (unsigned i = 0; i < nodes.length; ++i)
        walk(*static_cast<const GumboNode*>(nodes.data[i]), builder);
    // Needs the options used for parsing, because they carry the matching deallocator.
    gumbo_destroy_output(&options, output);
    return builder.finish();
}

}  // namespace HTML5Parser
