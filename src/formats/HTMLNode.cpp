/*
 * Builds, reads, compares and destroys trees of nodes held by value. Walks over descendants keep
 * their pending work in a heap vector instead of the call stack, so depth costs only memory.
 * Destruction relies on QList being implicitly shared: copies of a tree can point at the same
 * children, and a list is taken apart only by a holder that has it alone.
 */
#include "HTMLNode.h"

#include <utility>
#include <vector>

HTMLNode& HTMLNode::operator=(HTMLNode other) noexcept
{
    std::swap(kind, other.kind);
    text.swap(other.text);
    name.swap(other.name);
    attributes.swap(other.attributes);
    children.swap(other.children);
    return *this;
}

// Takes the tree apart one level at a time: each list of children is emptied
// of its grandchildren before it goes, so no destructor nests in another.
// A list another tree still shares is only let go; that tree takes it apart.
HTMLNode::~HTMLNode()
{
    // A leaf stops here, and so does a node whose children the loop below has moved out, which
    // keeps destructor calls shallow.
    if (children.isEmpty())
        return;
    std::vector<QList<HTMLNode>> pending;
    pending.push_back(std::move(children));
    while (!pending.empty()) {
        QList<HTMLNode> nodes = std::move(pending.back());
        pending.pop_back();
        // Looping over a shared list by non-const reference would detach it, copying its nodes
        // only to discard them.
        if (!nodes.isDetached())
            continue;
        for (HTMLNode& node : nodes) {
            if (!node.children.isEmpty())
                pending.push_back(std::move(node.children));
        }
    }
}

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
    QString content;
    std::vector<const HTMLNode*> pending{this};
    while (!pending.empty()) {
        const HTMLNode* node = pending.back();
        pending.pop_back();
        if (node->isText()) {
            content += node->text;
            continue;
        }
        // Pushed last to first because the back is popped first: with children A and B, all of A's
        // subtree is read before B, giving document order.
        for (auto child = node->children.crbegin(); child != node->children.crend(); ++child)
            pending.push_back(&*child);
    }
    return content;
}

bool HTMLNode::operator==(const HTMLNode& other) const
{
    std::vector<std::pair<const HTMLNode*, const HTMLNode*>> pending{{this, &other}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        // Sizes are compared here so that the loop below can index both lists with one i.
        if (a->kind != b->kind || a->text != b->text || a->name != b->name || a->attributes != b->attributes
            || a->children.size() != b->children.size())
            return false;
        for (qsizetype i = 0; i < a->children.size(); ++i)
            pending.emplace_back(&a->children[i], &b->children[i]);
    }
    return true;
}
