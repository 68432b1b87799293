/*
 * Walks the parsed tree of an HTML fragment and asks the allow-list about each element it reaches,
 * listing those that would be dropped, renamed or given other attributes. An empty list therefore
 * means that cleaning has nothing left to change in them.
 */
#include "AllowListCheck.h"

#include "HtmlAllowList.h"
#include "HtmlFragment.h"

#include <QList>

namespace {

QString describe(const QString& element, const QList<HtmlAllowList::Attribute>& attributes)
{
    QString text = u'<' + (element.isEmpty() ? QStringLiteral("?") : element);
    for (const HtmlAllowList::Attribute& attribute : attributes)
        text += u' ' + attribute.name + QStringLiteral("=\"") + attribute.value + u'"';
    return text + u'>';
}

bool sameAttributes(const QList<HtmlAllowList::Attribute>& a, const QList<HtmlAllowList::Attribute>& b)
{
    // Given both ends, std::equal also compares the lengths. The order of attributes counts too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.name == y.name && x.value == y.value;
    });
}

}  // namespace

QStringList allowListViolations(const QString& html)
{
    const HtmlFragment fragment(html);
    QStringList violations;
    // A list of open nodes replaces recursion, so deep nesting cannot exhaust the call stack.
    // Taking from the end visits later siblings first, so violations are not in document order.
    QList<const GumboNode*> pending;
    const GumboVector& top = fragment.root().v.element.children;
    for (unsigned i = 0; i < top.length; ++i)
        pending.append(static_cast<const GumboNode*>(top.data[i]));
    while (!pending.isEmpty()) {
        const GumboNode* node = pending.takeLast();
        if (node->type == GUMBO_NODE_COMMENT || node->type == GUMBO_NODE_TEMPLATE) {
            violations.append(QStringLiteral("comment or template"));
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        const GumboElement& element = node->v.element;
        const QString name = HtmlFragment::elementName(element);
        const QList<HtmlAllowList::Attribute> attributes = HtmlFragment::attributes(element);
        const HtmlAllowList::Decision decision = HtmlAllowList::decide(name, attributes);
        if (decision.action != HtmlAllowList::Action::Keep || decision.name != name || !sameAttributes(decision.attributes, attributes))
            violations.append(describe(name, attributes));
        // Children are checked even when their parent was refused.
        for (unsigned i = 0; i < element.children.length; ++i)
            pending.append(static_cast<const GumboNode*>(element.children.data[i]));
    }
    return violations;
}
