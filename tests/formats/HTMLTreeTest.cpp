/*
 * Pins down how HTML text becomes a tree of HTMLNode and how that tree is written back, including
 * decoding, repair of broken markup, and sorted, escaped attributes. Many cases go through parse
 * and then serialize, because the written form shows the structure in one line; others compare
 * with nodes built by hand. The Builder is fed start, text and end events directly. The last tests
 * use very deep trees to check that working with nodes does not exhaust the call stack and that
 * parse limits the depth.
 */
#include "HTMLTree.h"
#include "HtmlBounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Attributes = QMap<QString, QString>;

// Shortens the expected trees below. It decodes UTF-8, the encoding the other literals are read
// with.
HTMLNode text(const char* characters)
{
    return HTMLNode::makeText(QString::fromUtf8(characters));
}

// A line break has no end tag, so "two" has to become its sibling and not its child: the paragraph
// holds three nodes in a row. Written back, the break gets the slash that XML needs.
TEST(HTMLTree, ReadsVoidElementsInsideText)
{
    const auto nodes = HTMLTree::parse(QStringLiteral("<p>One<br>two</p>"));
    const QList<HTMLNode> expected{HTMLNode::makeElement("p", {}, {text("One"), HTMLNode::makeElement("br"), text("two")})};
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(HTMLTree::serialize(nodes), QStringLiteral("<p>One<br/>two</p>"));
}

// Element names are lowered, but attribute names in this well-formed input keep their case and
// lookup respects it: CLASS finds x, class finds nothing. Decoded references join the text around
// them, so the paragraph holds one text node and not five.
TEST(HTMLTree, LowerCasesElementsAndMergesDecodedText)
{
    const auto nodes = HTMLTree::parse(QStringLiteral("<P CLASS=\"x\">a &amp; b&nbsp;c</P>"));
    const QList<HTMLNode> expected{
        HTMLNode::makeElement("p", {{"CLASS", "x"}}, {HTMLNode::makeText(QStringLiteral("a & b\u00A0c"))})};
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(nodes[0].attribute("CLASS"), QStringLiteral("x"));
    EXPECT_EQ(nodes[0].attribute("class"), std::nullopt);
    // Asking a text node for an attribute gives an empty result and is not an error.
    EXPECT_EQ(nodes[0].children[0].attribute("CLASS"), std::nullopt);
}

struct ParseCase {
    const char* input;
    const char* serialized;
};

// Taking the array by reference lets the compiler work out N, so rows can be added without keeping
// a count. The input is printed on failure to show which row it was.
template <size_t N>
void expectParsedAs(const ParseCase (&cases)[N])
{
    for (const auto& c : cases) {
        EXPECT_EQ(HTMLTree::serialize(HTMLTree::parse(QString::fromUtf8(c.input))).toStdString(), c.serialized)
            << c.input;
    }
}

// Serialising shows the parsed structure: names, attribute order, escaping.
TEST(HTMLTree, ParsesWellFormedFragments)
{
    // Attributes are written sorted by name, so class comes before href although the input has
    // them the other way round. An ampersand reference without its semicolon stays literal text,
    // which is why its ampersand is escaped again in the output. Quotes are escaped inside
    // attributes and left plain in text.
    const ParseCase cases[] = {
        {"", ""},
        {"<h1>A</h1> and <p>B</p>", "<h1>A</h1> and <p>B</p>"},
        {"<p>a<!-- note -->b</p>", "<p>ab</p>"},
        {"<br ><BR/><img src=\"a\"><hr/>", "<br/><br/><img src=\"a\"/><hr/>"},
        {"<colgroup><col span=\"2\"></colgroup>", "<colgroup><col span=\"2\"/></colgroup>"},
        {"Tom &amp Jerry", "Tom &amp;amp Jerry"},
        {"&#233;&#xE9; &lt;&gt; &quot;&apos;", "\u00E9\u00E9 &lt;&gt; \"'"},
        {"&mdash;&ndash;&hellip;&ldquo;&rdquo;&lsquo;&rsquo;&copy;&reg;&trade;",
         "\u2014\u2013\u2026\u201C\u201D\u2018\u2019\u00A9\u00AE\u2122"},
        {"<a href=\"x?a=1&amp;b=2\" class='say \"hi\"'>l</a>",
         "<a class=\"say &quot;hi&quot;\" href=\"x?a=1&amp;b=2\">l</a>"},
        {"<p><![CDATA[dropped]]>kept</p>", "<p>kept</p>"},
        {"<ul>\n<li>x</li>\n</ul>", "<ul>\n<li>x</li>\n</ul>"},
        // Named references beyond the common ones are decoded as HTML does;
        // names HTML does not know stay literal text.
        {"caf&eacute; &notanentity; &semi;", "caf\u00E9 &amp;notanentity; ;"},
        {"<a title=\"caf&eacute; &QUOT;x&QUOT;\">t</a>", "<a title=\"caf\u00E9 &quot;x&quot;\">t</a>"},
        {"&LT;b&GT;", "&lt;b&gt;"},
    };
    expectParsedAs(cases);
}

// Where XML rules fail, the HTML5 parser keeps every character of text.
TEST(HTMLTree, RepairsMalformedHtmlWithoutLosingText)
{
    // A cell outside a table loses its tags and keeps its z, while one inside a table gains the
    // missing tbody. The unquoted CLASS comes out in lower case here, unlike the quoted one in the
    // well-formed test above.
    const ParseCase cases[] = {
        {"<p>a<p>b", "<p>a</p><p>b</p>"},
        {"<ul><li>x<li>y</ul>", "<ul><li>x</li><li>y</li></ul>"},
        {"<td colspan=2>z</td>", "z"},
        {"<table><tr><td colspan=2>z</td></tr></table>",
         "<table><tbody><tr><td colspan=\"2\">z</td></tr></tbody></table>"},
        {"<img alt=\"a<b\" src=\"i\">t", "<img alt=\"a&lt;b\" src=\"i\"/>t"},
        {"1 < 2 <p>caf&eacute;", "1 &lt; 2 <p>caf\u00E9</p>"},
        {"<P CLASS=x>A</P><Custom-Tag>c</Custom-Tag>", "<p class=\"x\">A</p><custom-tag>c</custom-tag>"},
        // Names XML cannot hold are dropped; the text they held stays.
        {"<p a\"b=1 c=2>x</p><p>", "<p c=\"2\">x</p><p></p>"},
        {"a&#23;b<p title=\"&#1;t\">", "ab<p title=\"t\"></p>"},
        {"<em>unclosed <strong>bold", "<em>unclosed <strong>bold</strong></em>"},
    };
    expectParsedAs(cases);
    // The table above shows the less-than sign escaped. Reading the parsed value shows that the
    // escape is added on writing and is not part of the stored attribute.
    const auto image = HTMLTree::parse(QStringLiteral("<img alt=\"a<b\" src=\"i\">t"));
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(image[0].attribute("alt"), QStringLiteral("a<b"));
}

TEST(HTMLTree, SerialisesAttributesSortedAndEscaped)
{
    // Built by hand, so the parser plays no part in the result. The order given here is href,
    // class, and the output has class first because the map keeps its keys sorted.
    const HTMLNode link = HTMLNode::makeElement(
        "a", {{"href", "a&b<c>"}, {"class", "say \"hi\""}}, {text("x < y & \"z\"")});
    EXPECT_EQ(HTMLTree::serialize(link),
              QStringLiteral("<a class=\"say &quot;hi&quot;\" href=\"a&amp;b&lt;c&gt;\">x &lt; y &amp; \"z\"</a>"));
    // Void elements never write children; other empty elements are a pair.
    EXPECT_EQ(HTMLTree::serialize(HTMLNode::makeElement("br", {}, {text("lost")})), QStringLiteral("<br/>"));
    EXPECT_EQ(HTMLTree::serialize(HTMLNode::makeElement("p")), QStringLiteral("<p></p>"));
}

// Title and One meet without a space, while the space before "two" comes from the source text.
// Code that needs words kept apart between blocks has to add the gap itself.
TEST(HTMLTree, TextContentJoinsDescendantsWithoutSpaces)
{
    const auto nodes = HTMLTree::parse(QStringLiteral("<div><h1>Title</h1><p>One <em>two</em></p></div>"));
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].textContent(), QStringLiteral("TitleOne two"));
}

// The outer element named root is missing from the expected list, because finish returns what was
// inside it. finish also closes what is still open: em goes into p, and p into the result. Text
// passed in two calls, b and c, becomes a single node.
TEST(HTMLTreeBuilder, ClosesOpenElementsInnermostFirstAndIgnoresStrayEnds)
{
    HTMLTree::Builder builder;
    // Nothing is open yet, so this end has no element to close and must leave the builder as it
    // was.
    builder.endElement("p");
    builder.startElement("root", {});
    builder.startElement("P", {{"Id", "1"}});
    builder.characters("a");
    builder.startElement("em", {});
    builder.characters("b");
    builder.characters("c");
    const QList<HTMLNode> expected{HTMLNode::makeElement(
        "p", Attributes{{"Id", "1"}}, {text("a"), HTMLNode::makeElement("em", {}, {text("bc")})})};
    EXPECT_EQ(builder.finish(), expected);
}

}  // namespace

namespace {

// Deeper than any call stack holds when every level is a call.
TEST(HTMLTree, HostileNestingParsesWritesComparesAndGoesWithoutRecursion)
{
    const int n = 100'000;
    struct Case {
        const char* name;
        QString html;
    };
    // The table case repeats a tenth as often because each round opens three elements: 10,000
    // rounds still give 30,000 start tags.
    const Case cases[] = {
        {"nested divs", QStringLiteral("<div>").repeated(n) + QStringLiteral("deep") + QStringLiteral("</div>").repeated(n)},
        {"unclosed bold", QStringLiteral("<b>").repeated(n) + QStringLiteral("deep")},
        {"nested tables", QStringLiteral("<table><tr><td>").repeated(n / 10) + QStringLiteral("deep")},
    };
    for (const Case& c : cases) {
        const QList<HTMLNode> nodes = HTMLTree::parse(c.html);
        ASSERT_FALSE(nodes.isEmpty()) << c.name;
        EXPECT_EQ(nodes.first().textContent(), QStringLiteral("deep")) << c.name;
        const QString markup = HTMLTree::serialize(nodes);
        EXPECT_TRUE(markup.contains(QStringLiteral(">deep<"))) << c.name;
        const QList<HTMLNode> copy = nodes;
        EXPECT_TRUE(copy == nodes) << c.name;
        // A second parse gives a separate tree, so this comparison has to visit the nodes, whereas
        // the copy above shares its list data with the original. It also shows that the repaired
        // tree stays the same through another round of writing and parsing.
        EXPECT_EQ(HTMLTree::parse(markup), nodes) << c.name;
    }
}

// How deep the elements nest.
int depthOf(const QList<HTMLNode>& nodes)
{
    int deepest = 0;
    // Pairs a node with its depth, counting top-level nodes as 1. The stack is explicit so that
    // measuring a deep tree does not itself recurse.
    std::vector<std::pair<const HTMLNode*, int>> pending;
    for (const HTMLNode& node : nodes)
        pending.emplace_back(&node, 1);
    while (!pending.empty()) {
        // The pair is copied, not bound by reference, because pop_back destroys the entry it came
        // from.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        // Text is no level of its own: a paragraph holding just words has depth 1, and a list
        // without elements gives 0.
        if (node->isText())
            continue;
        deepest = std::max(deepest, depth);
        for (const HTMLNode& child : node->children)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// Whatever walks the nodes has a bounded depth to follow, and keeps every
// word in its place.
TEST(HTMLTree, ElementsNestNoDeeperThanTheBound)
{
    const int n = 100'000;
    // The first case has one letter per level, so text lost or repeated beyond the bound changes
    // the result. Well-formed and unclosed inputs are both listed because the parser does not
    // treat the two alike.
    const struct {
        const char* name;
        QString html;
        QString text;
    } cases[] = {
        {"nested divs, well-formed",
         QStringLiteral("<div>a").repeated(n) + QStringLiteral("</div>").repeated(n) + QStringLiteral("<p>after</p>"),
         QStringLiteral("a").repeated(n) + QStringLiteral("after")},
        {"paragraphs in paragraphs, well-formed",
         QStringLiteral("<p>").repeated(n) + QStringLiteral("deep") + QStringLiteral("</p>").repeated(n), "deep"},
        {"nested tables, well-formed",
         QStringLiteral("<table><tr><td>").repeated(n / 10) + QStringLiteral("deep")
             + QStringLiteral("</td></tr></table>").repeated(n / 10),
         "deep"},
        {"unclosed spans", QStringLiteral("<span>").repeated(n) + QStringLiteral("deep"), "deep"},
    };
    for (const auto& c : cases) {
        const QList<HTMLNode> nodes = HTMLTree::parse(c.html);
        // An empty line break, standing for the blocks dropped, may stand
        // below the deepest element.
        EXPECT_LE(depthOf(nodes), HtmlBounds::maxDepth + 1) << c.name;
        // Joins the text of all top-level nodes, since content may stand beside the first one, as
        // the closing paragraph of the first case does.
        QString text;
        for (const HTMLNode& node : nodes)
            text += node.textContent();
        EXPECT_EQ(text, c.text) << c.name;
    }
    // What follows the deep part stays where it was.
    const QList<HTMLNode> divs = HTMLTree::parse(cases[0].html);
    ASSERT_FALSE(divs.isEmpty());
    // The paragraph was written after the last end tag, so it has to be the last top-level node
    // and not end up inside the shortened chain of divs.
    EXPECT_EQ(HTMLTree::serialize(divs.last()), QStringLiteral("<p>after</p>"));
}

// A tree built by hand as deep as wished: written, compared, copied and
// destroyed, a copy outliving the original.
TEST(HTMLTree, ADeepTreeBuiltByHandIsWrittenAndDestroyed)
{
    HTMLNode node = HTMLNode::makeText(QStringLiteral("x"));
    // Wraps the node from the inside out. makeElement sets no limit on depth, so this tree goes
    // deeper than the parse tests' inputs.
    for (int i = 0; i < 200'000; ++i)
        node = HTMLNode::makeElement(QStringLiteral("i"), {}, {node});
    const QString markup = HTMLTree::serialize(node);
    // Each level adds seven characters, three for the start tag and four for the end tag, and the
    // x adds one, which makes 1,400,001.
    EXPECT_EQ(markup.size(), 200'000 * 7 + 1);
    std::optional<HTMLNode> copy = node;
    // Overwriting the original leaves the copy as the sole holder of the deep tree, and its text
    // has to be intact.
    node = HTMLNode::makeText(QStringLiteral("gone"));
    EXPECT_EQ(copy->textContent(), QStringLiteral("x"));
    // Destroys the deep tree at a known point inside the test, where a destructor calling itself
    // for each level would run out of stack.
    copy.reset();
}

}  // namespace
