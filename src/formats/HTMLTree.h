#pragma once

#include "HTMLNode.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// Reads export HTML into nodes and writes nodes back as XHTML-style markup.
namespace HTMLTree {

// The top-level nodes of an HTML fragment, in document order. Never fails.
// Fragments that are well-formed once void elements are closed and stray
// ampersands escaped are read with XML rules; anything else goes through an
// HTML5 parser so that no text is lost. Elements nest at most
// HtmlBounds::maxDepth deep (an empty void element one more), so that
// whatever walks the nodes has a bounded
// depth to follow: deeper markup is read by the HTML5 parser, which bounds it
// as a browser would build it (text left directly in a table goes before it).
QList<HTMLNode> parse(const QString& html);

QString serialize(const HTMLNode& node);
QString serialize(const QList<HTMLNode>& nodes);

// Elements written as "<name/>", without children.
const QSet<QString>& voidElements();

// Elements whose content a browser never shows as text of the page:
// scripts, styles, templates, what shows only where scripts, embedded
// objects or frames cannot run, and a document's head and title.
bool holdsHiddenText(const QString& name);

// The nodes with each element as `keep` gives it: nothing (it goes with its
// content) or its copy without children, which the walk fills with the kept
// children. Texts stay. Walks with a stack of its own.
QList<HTMLNode> filtered(const QList<HTMLNode>& nodes,
                         const std::function<std::optional<HTMLNode>(const HTMLNode& element)>& keep);
// The nodes without the elements that hold hidden text, with their content.
QList<HTMLNode> withoutHiddenText(const QList<HTMLNode>& nodes);

// Collects parser events into nodes: adjacent texts merge into one, and
// elements still open at the end are closed innermost first. Elements past
// HtmlBounds::maxDepth are left out, their content kept; a void element
// may stand at the bound.
class Builder {
public:
    // An element named exactly "root" is the parser's wrapper: ignored.
    void startElement(const QString& name, QMap<QString, QString> attributes);
    void endElement(const QString& name);
    void characters(const QString& text);
    QList<HTMLNode> finish();
    // Whether any element was left out for its depth.
    bool leftOutDeepElements() const { return m_leftOut; }

private:
    struct OpenElement {
        QString name;
        QMap<QString, QString> attributes;
        QList<HTMLNode> children;

        HTMLNode close();
    };

    QList<HTMLNode>& target();
    void append(HTMLNode node);

    QList<OpenElement> m_stack;
    QList<HTMLNode> m_top;
    qsizetype m_tooDeep = 0;  // elements open past the bound, left out
    bool m_leftOut = false;
};

}  // namespace HTMLTree
