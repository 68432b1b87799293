#include "HtmlBounds.h"
#include "HtmlFragment.h"

#include <QList>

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

// Where blocks are dropped between texts, one line break keeps them apart;
// none is added where blocks kept part them already, or nothing shows before.
TEST(HtmlBounds, DroppedBlocksLeaveOneBreakBetweenTheirTexts)
{
    const struct {
        const char* html;
        const char* bounded;
    } cases[] = {
        {"<div><div><p>one</p><div><p>two</p><div><p>three</p></div></div></div></div>after",
         "<div><div>one<br>two<br>three</div></div>after"},
        {"<blockquote><blockquote><blockquote>a</blockquote>b</blockquote></blockquote>",
         "<blockquote><blockquote>a</blockquote>b</blockquote>"},
        {"<ol><li><ol><li><p>a</p><p>b</p></ol></ol>", "<ol><li><li>a<br>b</ol>"},
        {"<div><div><p>x<img src=\"a.png\"></p><p><img src=\"b.png\"></p></div></div>",
         "<div><div>x<img src=\"a.png\"><br><img src=\"b.png\"></div></div>"},
        {"<div><div><span>a</span> <span>b</span><p>c<br>d</p></div></div>", "<div><div>a b<br>c<br>d</div></div>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bounded(QString::fromUtf8(c.html), 2), QString::fromUtf8(c.bounded)) << c.html;
}

// The deepest element of the parsed tree, counted from the fragment's root.
int parsedDepth(const QString& html)
{
    const HtmlFragment fragment(html);
    int deepest = 0;
    QList<std::pair<const GumboNode*, int>> pending{{&fragment.root(), 0}};
    while (!pending.isEmpty()) {
        const auto [node, depth] = pending.takeLast();
        deepest = std::max(deepest, depth);
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            pending.append({static_cast<const GumboNode*>(children.data[i]), depth + 1});
    }
    return deepest - 1;  // the text below the deepest element is no element
}

// Markup whose nesting the parser builds differently from the way it is
// written: closed by a later start tag or not, opened by the parser itself,
// an end tag it ignores. Repeated, each would nest past the limit unless the
// bound follows the parser.
TEST(HtmlBounds, NestingIsCountedAsTheParserBuildsIt)
{
    struct Case {
        const char* name;
        QString repeated;
    };
    const Case cases[] = {
        {"nested lists", QStringLiteral("<ul><li>x")},
        {"nested lists with paragraphs", QStringLiteral("<ol><li><p>x</p>")},
        {"self-closing elements open", QStringLiteral("<div/>x")},
        {"an end tag past a block", QStringLiteral("<b><div>x</b>")},
        {"an item end tag past a list", QStringLiteral("<li><ul>x</li>")},
        {"a paragraph end tag past a button", QStringLiteral("<p><button>x</p>")},
        {"rows and bodies the parser adds", QStringLiteral("<table><td>x")},
        {"definitions", QStringLiteral("<dl><dt>x<dd>x")},
        {"a span end tag past a block", QStringLiteral("<span><blockquote>x</span>")},
    };
    const int limit = 8;
    for (const Case& c : cases) {
        const QString html = c.repeated.repeated(60);
        const QString kept = bounded(html, limit);
        EXPECT_LE(parsedDepth(kept), limit) << c.name;
        EXPECT_EQ(kept.count(u'x'), html.count(u'x')) << c.name;
    }
}

// A parser reopens unclosed formatting in every later paragraph: 2,000 bold
// tags, each with its own attributes, before 2,000 paragraphs made two
// million elements. Past a budget the formatting is closed instead, while a
// little of it still carries on as the parser would carry it.
TEST(HtmlBounds, FormattingLeftOpenIsNotReopenedWithoutEnd)
{
    QString html;
    for (int i = 0; i < 2000; ++i)
        html += QStringLiteral("<b id=%1><p>x").arg(i);
    const HtmlFragment fragment(html);
    int elements = 0;
    QList<const GumboNode*> pending{&fragment.root()};
    while (!pending.isEmpty()) {
        const GumboNode* node = pending.takeLast();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        ++elements;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            pending.append(static_cast<const GumboNode*>(children.data[i]));
    }
    EXPECT_LT(elements, 50'000);
    EXPECT_EQ(bounded(QStringLiteral("<p><u>a<p>b")), QStringLiteral("<p><u>a<p>b"));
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
