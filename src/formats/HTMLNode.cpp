#include "HTMLNode.h"

HTMLNode HTMLNode::makeText(QString text)
{
    HTMLNode node;
    node.text = std::move(text);
    return node;
}

HTMLNode HTMLNode::makeElement(QString name, QMap<QString, QString> attributes, QList<HTMLNode> children)
{
    HTMLNode node;
    node.kind = Kind::Element;
    node.name = std::move(name);
    node.attributes = std::move(attributes);
    node.children = std::move(children);
    return node;
}

std::optional<QString> HTMLNode::attribute(const QString& attributeName) const
{
    const auto found = attributes.constFind(attributeName);
    if (!isElement() || found == attributes.cend())
        return std::nullopt;
    return *found;
}

QString HTMLNode::textContent() const
{
    if (isText())
        return text;
    QString content;
    for (const HTMLNode& child : children)
        content += child.textContent();
    return content;
}

// Written out rather than defaulted: a defaulted comparison of a type that
// holds a QList of itself cannot see QList's comparison while it is declared.
bool HTMLNode::operator==(const HTMLNode& other) const
{
    return kind == other.kind && text == other.text && name == other.name
        && attributes == other.attributes && children == other.children;
}
