#pragma once

#include "HTMLNode.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// Reads export HTML into nodes and writes nodes back as XHTML-style markup.
namespace HTMLTree {

// The top-level nodes of an HTML fragment, in document order. Never fails.
// Fragments that are well-formed once void elements are closed and stray
// ampersands escaped are read with XML rules; anything else goes through an
// HTML5 parser so that no text is lost.
QList<HTMLNode> parse(const QString& html);

QString serialize(const HTMLNode& node);
QString serialize(const QList<HTMLNode>& nodes);

// Elements written as "<name/>", without children.
const QSet<QString>& voidElements();

// Collects parser events into nodes: adjacent texts merge into one, and
// elements still open at the end are closed innermost first.
class Builder {
public:
    // An element named exactly "root" is the parser's wrapper: ignored.
    void startElement(const QString& name, QMap<QString, QString> attributes);
    void endElement(const QString& name);
    void characters(const QString& text);
    QList<HTMLNode> finish();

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
};

}  // namespace HTMLTree
