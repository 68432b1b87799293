/*
 * These tests pin the Markdown that markdownDocument writes from HTML, in two ways. A table of
 * pairs compares the output character by character, and the round-trip tests feed the output,
 * split at line feeds, through MarkdownReader::html and parse the result again. The second way
 * relies on shape, which flattens a parsed tree into a list of strings so that two trees can be
 * compared without regard to table sections or whitespace at text edges. A failed round trip may
 * therefore come from the writer, the reader or the parser, and the failure text prints the
 * Markdown to tell them apart.
 */
#include "MarkdownWriter.h"

#include "HTMLTree.h"
#include "MarkdownReader.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownWriter, BlocksAndInlineText)
{
    // Rows are exact, down to trailing spaces and the final newline. Numbering shows how details
    // interact: start="9" with two items gives "9." and "10.", and the second paragraph of item 9
    // is indented by three columns, the width of "9. ". A start that is no number falls back to 1,
    // while "+2" counts as 2. Fences and backtick runs depend on the content: code holding ``` is
    // fenced with ~~~, and a`b gets double backticks. A short table row is padded with empty
    // cells, so a lone d under two headers becomes "| d |  |".
    const struct {
        const char* html;
        const char* markdown;
    } cases[] = {
        {"<p>Hello <strong>world</strong></p><p>Second</p>", "Hello **world**\n\nSecond\n"},
        {"<h2> Title </h2>", "## Title\n"},
        {"<h3></h3><p>x</p>", "x\n"},
        {"<p>a</p>loose <em>text</em><p>b</p>", "a\n\nloose *text*\n\nb\n"},
        {"<ol start=\"3\"><li>a</li><li>b</li></ol>", "3. a\n4. b\n"},
        {"<ol start=\"x\"><li>a</li></ol>", "1. a\n"},
        {"<ol start=\"+2\"><li>a</li></ol>", "2. a\n"},
        {"<ul><li><p>x</p><ul><li>y</li></ul></li><li></li><li>z</li></ul>", "- x\n  - y\n- \n- z\n"},
        {"<ol start=\"9\"><li>a<p>second</p></li><li>b</li></ol>", "9. a\n   second\n10. b\n"},
        {"<p>a<em> a </em>b<strong> </strong>c</p>", "a *a* b c\n"},
        {"<p><u></u><u>x</u></p>", "<u>x</u>\n"},
        {"<p><s>gone</s> <mark>lit</mark> <del>d</del></p>", "~~gone~~ ==lit== ~~d~~\n"},
        {"<p><code>a`b</code> <code>c*d</code></p>", "``a`b`` `c*d`\n"},
        {"<pre><code>\nlet x = 1;\n```\n</code></pre>", "~~~\nlet x = 1;\n```\n~~~\n"},
        {"<pre>plain\n</pre>", "```\nplain\n```\n"},
        {"<table><tr><th>a|b</th><th>c</th></tr><tr><td>d</td></tr></table>",
         "| a\\|b | c |\n| --- | --- |\n| d |  |\n"},
        {"<table><tbody><tr><td><p>one</p><p>two</p></td></tr></tbody></table>", "| one two |\n| --- |\n"},
        {"<blockquote><p>one</p><p>two</p></blockquote>", "> one\n>\n> two\n"},
        {"<blockquote></blockquote>", ">\n"},
        {"<ul><li><blockquote><p>a</p><p>b</p></blockquote></li></ul>", "- > a\n  >\n  > b\n"},
        {"<blockquote><ul><li><p>a</p><p>b</p></li></ul><p>c</p></blockquote>", "> - a\n>   b\n>\n> c\n"},
        {"<ul><li><ul><li>x</li></ul></li><li><div></div></li></ul><p>after</p>", "- - x\n- \n\nafter\n"},
        {"<blockquote><div></div></blockquote><blockquote><pre>a\n\nb</pre></blockquote>", ">\n\n> ```\n> a\n>\n> b\n> ```\n"},
        {"<p>*note* [1]</p>", "\\*note\\* \\[1\\]\n"},
        {"<p>- item</p><p>1. one</p><p># hash</p>", "\\- item\n\n1\\. one\n\n\\# hash\n"},
        {"<p>12) twelve</p><p>3.no space</p><p>a 1. b</p>", "12\\) twelve\n\n3.no space\n\na 1. b\n"},
        {"<p><a href=\"a b.html\">link</a> <a href=\"\">bare</a> <a>none</a></p>", "[link](a%20b.html) bare none\n"},
        {"<p>one<br>two</p>", "one  \ntwo\n"},
        {"<img src=\"data:image/png;base64,AAAA\" alt=\"a]b\"><img alt=\"no source\">", "![a\\]b](data:image/png;base64,AAAA)\n"},
        {"<hr><meta name=\"x\"><!-- c --><p>after</p>", "---\n\nafter\n"},
        {"<p>a&nbsp;b</p>", "a b\n"},
        {"<p>a<span data-comment>secret</span>b<span data-annotation=\"n\">c</span></p>", "abc\n"},
        {"", ""},
        {"  \n\t", ""},
        {"<p> </p>", ""},
    };
    // Input that holds nothing to show must give an empty string, without even a newline; the last
    // three rows keep that rule.
    for (const auto& c : cases)
        EXPECT_EQ(markdownDocument(QString::fromUtf8(c.html)), QString::fromUtf8(c.markdown)) << c.html;
}

// Paragraphs that read like block markers stay paragraphs through any
// CommonMark reader, ours included, and without a visible backslash.
TEST(MarkdownWriter, TextThatLooksLikeAMarkerComesBackAsText)
{
    // The samples cover markers with text after them, such as "1. x", and bare ones, such as "#"
    // or "-", which CommonMark also reads as an empty heading or list item. "---" and "~~~" would
    // otherwise become a rule and a code fence.
    const QString texts[] = {"1. x", "12) y", "- z", "+ w", "# v", "> u", "2024. A year", "#", "1.", "-", "+",
                             "---", "## two", "~~~", "~~~ fence"};
    for (const QString& text : texts) {
        // Escaping keeps characters such as > as text in the HTML, so the Markdown writer is the
        // one that has to protect them.
        const QString markdown = markdownDocument("<p>" + text.toHtmlEscaped() + "</p>");
        const QList<HTMLNode> back = HTMLTree::parse(MarkdownReader::html(markdown.split('\n')));
        // This must stop the test on failure, because first() below needs a non-empty list. A
        // count of one also shows that the text was not split into several blocks.
        ASSERT_EQ(back.size(), 1) << markdown.toStdString();
        EXPECT_EQ(back.first().name, "p") << markdown.toStdString();
        // A backslash written as protection must be gone after reading: "1. x" is written as "1\.
        // x" and has to come back as "1. x".
        EXPECT_EQ(back.first().textContent(), text) << markdown.toStdString();
    }
}

TEST(MarkdownWriter, AnEquationIsItsSourceOnce)
{
    // The formula occurs here as the data-latex attribute, as MathML, as the TeX annotation and as
    // the visible x12. Exactly one copy of the source may reach the output, set off as its own
    // block, with its underscore escaped like that of ordinary text.
    const QString equation =
        "<div data-type=\"equation\" data-latex=\"x_1^2\"><span class=\"katex-display\"><span class=\"katex\">"
        "<span class=\"katex-mathml\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><semantics>"
        "<mrow><msubsup><mi>x</mi><mn>1</mn><mn>2</mn></msubsup></mrow><annotation encoding=\"application/x-tex\">"
        "x_1^2</annotation></semantics></math></span><span class=\"katex-html\" aria-hidden=\"true\"><span "
        "class=\"mord\">x12</span></span></span></span></div>";
    EXPECT_EQ(markdownDocument("<p>Before</p>" + equation + "<p>After</p>"), "Before\n\nx\\_1^2\n\nAfter\n");
}

// The elements of a parsed body, depth first, with the text of each text
// node trimmed: enough to see that a round trip kept structure and words.
// Table sections and a paragraph that wraps a cell's text are left out:
// the importer adds them, and they change neither structure nor text.
QStringList shape(const QList<HTMLNode>& nodes, bool inCell = false)
{
    QStringList out;
    for (const HTMLNode& node : nodes) {
        if (node.isText()) {
            // Whitespace between tags disappears here, so indentation in the markup cannot cause a
            // mismatch. The quotes keep a text "p" distinct from an element p.
            if (const QString text = node.text.trimmed(); !text.isEmpty())
                out << '"' + text + '"';
            continue;
        }
        // A transparent node loses its name, but its children are still visited. So
        // <td><p>c1</p></td> and <td>c1</td> both give td, "c1".
        const bool transparent = node.name == "tbody" || node.name == "thead" || (inCell && node.name == "p");
        if (!transparent)
            out << node.name;
        // The flag describes the direct parent alone: a paragraph right inside a cell is dropped,
        // one deeper down, say in a list within the cell, is kept.
        out += shape(node.children, node.name == "td" || node.name == "th");
    }
    return out;
}

TEST(MarkdownWriter, WhatBothKnowComesBackThroughTheImporter)
{
    // List items wrap their text in <p> because shape ignores paragraphs in cells but not in
    // items, and the comparison expects the same elements back.
    const QString cases[] = {
        "<h1>Title</h1><h3>Small</h3>",
        "<p>Plain <strong>bold</strong> <em>italic</em> <s>struck</s> <mark>lit</mark> <u>under</u></p>",
        "<p>Code <code>x + y</code> and <a href=\"https://example.org/a\">a link</a></p>",
        "<pre><code>line one\nline two</code></pre>",
        "<ul><li><p>one</p><ul><li><p>inner</p></li></ul></li><li><p>two</p></li></ul>",
        "<ol><li><p>first</p></li><li><p>second</p></li></ol>",
        "<blockquote><p>quoted</p></blockquote>",
        "<p>above</p><hr><p>below</p>",
        "<table><tr><th>h1</th><th>h2</th></tr><tr><td>c1</td><td>c2</td></tr></table>",
    };
    for (const QString& html : cases) {
        const QString markdown = markdownDocument(html);
        const QString back = MarkdownReader::html(markdown.split('\n'));
        EXPECT_EQ(shape(HTMLTree::parse(back)), shape(HTMLTree::parse(html))) << markdown.toStdString() << "\n"
                                                                              << back.toStdString();
    }
}

// Text broken over lines in the sheet's markup is one line to a browser,
// and formatting around a line break is formatting on both of its lines:
// both read back through the importer, which reads a line at a time.
TEST(MarkdownWriter, FormattingAcrossALineComesBackThroughTheImporter)
{
    // Here the expected HTML differs from the source. An emphasis around <br> returns as two
    // emphases with the break between them, and a blank line inside the markup returns as one
    // space; left in the Markdown, it would end the paragraph.
    const struct {
        const char* html;
        const char* back;
    } cases[] = {
        {"<p><em>one\n\ntwo</em> three</p>", "<p><em>one two</em> three</p>"},
        {"<p><a href=\"#n\">one\n  two</a></p>", "<p><a href=\"#n\">one two</a></p>"},
        {"<p><em>one<br>two</em></p>", "<p><em>one</em><br><em>two</em></p>"},
        {"<p><a href=\"#n\">one<br>two</a></p>", "<p><a href=\"#n\">one</a><br><a href=\"#n\">two</a></p>"},
    };
    for (const auto& c : cases) {
        const QString markdown = markdownDocument(c.html);
        const QString back = MarkdownReader::html(markdown.split('\n'));
        // The comparison is with c.back, not c.html. Since shape trims text at its ends but leaves
        // inner whitespace alone, a line break surviving between "one" and "two" would show up.
        EXPECT_EQ(shape(HTMLTree::parse(back)), shape(HTMLTree::parse(c.back))) << markdown.toStdString() << "\n"
                                                                                << back.toStdString();
    }
}

}  // namespace
