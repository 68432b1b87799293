#include "HtmlSanitizer.h"

#include "HtmlAllowList.h"
#include "HtmlEscape.h"
#include "HtmlFragment.h"

#include <QList>

namespace HtmlSanitizer {
namespace {

using HtmlAllowList::Action;

bool isVoid(const QString& name)
{
    return name == u"br" || name == u"hr" || name == u"img";
}

QString startTag(const HtmlAllowList::Decision& decision)
{
    QString tag = u'<' + decision.name;
    for (const HtmlAllowList::Attribute& attribute : decision.attributes) {
        tag += u' ' + attribute.name;
        // The comment mark is a bare attribute in the editor's HTML.
        if (attribute.name != u"data-comment")
            tag += u"=\"" + HtmlEscape::attribute(attribute.value) + u'"';
    }
    return tag + u'>';
}

bool startsWithLineFeed(const GumboVector& children)
{
    if (children.length == 0)
        return false;
    const auto* first = static_cast<const GumboNode*>(children.data[0]);
    return first->type == GUMBO_NODE_TEXT && first->v.text.text[0] == '\n';
}

// Writes the kept parts of the tree. The walk keeps its own stack, so deeply
// nested input cannot exhaust the call stack.
class Writer {
public:
    QString write(const GumboNode& root)
    {
        open(root.v.element.children, QString());
        while (!stack_.isEmpty()) {
            Frame& frame = stack_.last();
            if (frame.next == frame.children->length) {
                out_ += frame.endTag;
                stack_.removeLast();
                continue;
            }
            visit(*static_cast<const GumboNode*>(frame.children->data[frame.next++]));
        }
        return out_;
    }

private:
    struct Frame {
        const GumboVector* children;
        unsigned next;
        QString endTag;
    };

    void open(const GumboVector& children, const QString& endTag) { stack_.append({&children, 0, endTag}); }

    void visit(const GumboNode& node)
    {
        switch (node.type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out_ += HtmlEscape::text(HtmlFragment::text(node.v.text.text));
            return;
        case GUMBO_NODE_ELEMENT:
            element(node.v.element);
            return;
        default:  // comments, templates
            return;
        }
    }

    void element(const GumboElement& element)
    {
        // SVG and MathML have no place in a sheet, and can carry script.
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
            return;
        const HtmlAllowList::Decision decision
            = HtmlAllowList::decide(HtmlFragment::elementName(element), HtmlFragment::attributes(element));
        switch (decision.action) {
        case Action::Drop:
            return;
        case Action::Unwrap:
            open(element.children, QString());
            return;
        case Action::Keep:
            out_ += startTag(decision);
            if (isVoid(decision.name))
                return;
            // A parser drops one line feed right after "<pre>": write one
            // more so that the text's own line feed survives.
            if (decision.name == u"pre" && startsWithLineFeed(element.children))
                out_ += u'\n';
            open(element.children, u"</" + decision.name + u'>');
            return;
        }
    }

    QList<Frame> stack_;
    QString out_;
};

// The first "article" element in document order, walked with a stack of
// its own like the writer.
const GumboNode* firstArticle(const GumboNode& root)
{
    QList<const GumboNode*> pending{&root};
    while (!pending.isEmpty()) {
        const GumboNode* node = pending.takeLast();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node != &root && node->v.element.tag == GUMBO_TAG_ARTICLE)
            return node;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            pending.append(static_cast<const GumboNode*>(children.data[i - 1]));
    }
    return nullptr;
}

}  // namespace

QString sanitize(const QString& html)
{
    const HtmlFragment fragment(html);
    return Writer().write(fragment.root());
}

QString sanitizeDocument(const QString& html)
{
    const HtmlFragment fragment(html);
    const GumboNode* article = firstArticle(fragment.root());
    return Writer().write(article ? *article : fragment.root()).trimmed();
}

}  // namespace HtmlSanitizer
