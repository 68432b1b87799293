#pragma once

#include <gumbo.h>

#include <QByteArray>
#include <QList>
#include <QString>

struct HtmlAttribute {
    QString name;
    QString value;
};

// HTML parsed as the content of a document body, as tolerantly as a browser
// parses it (libgumbo), after HtmlBounds has kept its nesting and attribute
// counts within what the parser handles in linear time. The tree lives as
// long as this object.
class HtmlFragment {
public:
    explicit HtmlFragment(const QString& html);
    ~HtmlFragment();
    HtmlFragment(const HtmlFragment&) = delete;
    HtmlFragment& operator=(const HtmlFragment&) = delete;

    // The element whose children are the fragment's top-level nodes.
    const GumboNode& root() const { return *output_->root; }

    // The lower-case name of an HTML element; empty for an element of unknown
    // name and for SVG and MathML elements.
    static QString elementName(const GumboElement& element);
    static QList<HtmlAttribute> attributes(const GumboElement& element);
    // Text of the tree (a text node's, an attribute's name or value), every
    // character kept: QString::fromUtf8 drops a U+FEFF that opens it.
    static QString text(const char* utf8);
    // An SVG element's name as SVG writes it ("foreignObject"), given in any
    // case; names SVG writes in lower case come back as given.
    static QString svgElementName(const QString& name);

private:
    QByteArray bytes_;  // the tree points into the parsed text
    GumboOptions options_;
    GumboOutput* output_;
};
