#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One node of parsed export HTML: a text or an element. A value: children
// are held by value and equality is structural. Nothing here recurses, so a
// tree of any depth is compared, read and destroyed without exhausting the
// stack.
struct HTMLNode {
    enum class Kind { Text, Element };

    Kind kind = Kind::Text;
    QString text;                        // a text node's characters, entities decoded
    QString name;                        // an element's name, lower-case when parsed
    QMap<QString, QString> attributes;   // kept sorted by name, as serialised
    QList<HTMLNode> children;

    HTMLNode() = default;
    HTMLNode(const HTMLNode&) = default;
    HTMLNode(HTMLNode&&) noexcept = default;
    // By value and swap: what this node held is destroyed without recursion.
    HTMLNode& operator=(HTMLNode other) noexcept;
    ~HTMLNode();

    static HTMLNode makeText(QString text);
    static HTMLNode makeElement(QString name, QMap<QString, QString> attributes = {}, QList<HTMLNode> children = {});

    bool isText() const { return kind == Kind::Text; }
    bool isElement() const { return kind == Kind::Element; }

    // An element's attribute, matched case-sensitively; nothing for a text.
    std::optional<QString> attribute(const QString& attributeName) const;
    // The text of the node and all its descendants, with nothing in between.
    QString textContent() const;

    // Structural: a text never equals an element.
    bool operator==(const HTMLNode& other) const;
};
