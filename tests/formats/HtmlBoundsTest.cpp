#include "HtmlBounds.h"
#include "HtmlFragment.h"

#include <gtest/gtest.h>

namespace {

using HtmlBounds::bounded;

TEST(HtmlBounds, MarkupWithinTheLimitsPassesUnchanged)
{
    const char* const cases[] = {
        "<p>Plain <b>bold</b> and <i class=\"x\" title='y'>italic</i></p>",
        "<!DOCTYPE html><html><head><title>T <b></title><style>p > b {}</style></head><body>x</body></html>",
        "<p>a</p><!-- <div><div><div> --><script>if (a < b) document.write('<div><div>')</script>",
        "<img src=x /><br><hr/><input value=\"a > b\">text",
        "<p>1<p>2<p>3<p>4<p>5<p>6<p>7<p>8<p>9<p>10",
        "<ul><li>a<li>b<ul><li>c<li>d</ul><li>e</ul>",
        "<table><tr><td>1<td>2<tr><td>3<td>4</table>",
        "a < b and c <3 d </ and <",
        "<p title=\"unclosed",
    };
    for (const char* html : cases)
        EXPECT_EQ(bounded(QString::fromUtf8(html), 4, 4), QString::fromUtf8(html)) << html;
}

TEST(HtmlBounds, NestingPastTheLimitLosesItsTagsButNotItsText)
{
    const QString deep = QStringLiteral("<div>").repeated(10) + QStringLiteral("text") + QStringLiteral("</div>").repeated(10);
    EXPECT_EQ(bounded(deep, 3), QStringLiteral("<div><div><div>text</div></div></div>"));
    EXPECT_EQ(bounded(QStringLiteral("<b><i><u><s>x</s></u></i></b>after"), 2), QStringLiteral("<b><i>x</i></b>after"));
    EXPECT_EQ(bounded(QStringLiteral("<b>").repeated(6) + QStringLiteral("x"), 2), QStringLiteral("<b><b>x"));
}

TEST(HtmlBounds, AttributesPastTheLimitGo)
{
    EXPECT_EQ(bounded(QStringLiteral("<p a=1 b=\"2 2\" c='3' d e=5>x</p>"), 4, 3),
              QStringLiteral("<p a=1 b=\"2 2\" c='3'>x</p>"));
    EXPECT_EQ(bounded(QStringLiteral("<img a=1 b=2 src=x />"), 4, 1), QStringLiteral("<img a=1 />"));
}

// Each of these took a browser-grade parser tens of seconds; bounded, the
// parse is quick and every word is still there.
TEST(HtmlBounds, HostileDocumentsParseWithTheirText)
{
    const int n = 100'000;
    QString manyAttributes = QStringLiteral("<p");
    for (int i = 0; i < n; ++i)
        manyAttributes += QStringLiteral(" a%1=1").arg(i);
    manyAttributes += QStringLiteral(">words</p>");
    const QString cases[] = {
        QStringLiteral("<div>").repeated(n) + QStringLiteral("words") + QStringLiteral("</div>").repeated(n),
        QStringLiteral("<b>").repeated(n) + QStringLiteral("words"),
        QStringLiteral("<script></script>").repeated(n) + QStringLiteral("words"),
        manyAttributes,
    };
    for (const QString& html : cases) {
        const HtmlFragment fragment(html);
        // The text sits at the bottom of the tree's last branch.
        const GumboNode* node = &fragment.root();
        while (node->type == GUMBO_NODE_ELEMENT && node->v.element.children.length > 0) {
            const GumboVector& children = node->v.element.children;
            node = static_cast<const GumboNode*>(children.data[children.length - 1]);
        }
        ASSERT_EQ(node->type, GUMBO_NODE_TEXT) << html.left(40).toStdString();
        EXPECT_STREQ(node->v.text.text, "words");
    }
}

}  // namespace
