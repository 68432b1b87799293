/*
 * Feeds HTML to WMLBodyParser::convert and compares the WordprocessingML it returns. The small
 * builders below put together the expected paragraphs, runs and list properties, so a case reads
 * as the structure it should become. Well-formed input and formulas are compared as whole bodies,
 * where an extra or missing element fails; malformed sheets are searched only for the words they
 * must keep.
 */
#include "WMLBodyParser.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The text goes in as it stands, without escaping, so a case must write XML entities such as &amp;
// itself.
QString run(const QString& text, const QString& properties = {})
{
    return "<w:r>" + (properties.isEmpty() ? QString() : "<w:rPr>" + properties + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QString paragraph(const QString& runs, const QString& properties = {})
{
    return "<w:p>" + properties + runs + "</w:p>";
}

// Levels count from 0. In the cases below numbering 1 is a bulleted list and 2 a numbered one, so
// an ol inside a ul gives level 1, numbering 2.
QString listItem(int level, int numbering)
{
    return QString("<w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr></w:pPr>")
        .arg(level)
        .arg(numbering);
}

const QString quote = "<w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr>";

TEST(WMLBodyParser, BlocksListsAndRuns)
{
    // Some rules the cases hold: a second paragraph in a list item is indented but carries no
    // number, or it would count as another item; a quote inside an item keeps the list properties
    // instead of the Quote style; a br between blocks adds no paragraph, while one inside a
    // paragraph is a run of its own.
    const struct {
        QString html;
        QString body;
    } cases[] = {
        {"<ul><li><p>a</p><ol><li><p>b</p></li></ol></li></ul>",
         paragraph(run("a"), listItem(0, 1)) + paragraph(run("b"), listItem(1, 2))},
        {"<ul><li>loose</li></ul>", paragraph(run("loose"), listItem(0, 1))},
        {"<ol><li><p>one</p><p>two</p></li></ol>",
         paragraph(run("one"), listItem(0, 2)) +
             paragraph(run("two"), "<w:pPr><w:ind w:left=\"720\" w:firstLine=\"0\"/></w:pPr>")},
        {"<blockquote>direct</blockquote>", paragraph(run("direct"), quote)},
        {"<ul><li><blockquote><p>in item</p></blockquote></li></ul>", paragraph(run("in item"), listItem(0, 1))},
        {"<p>a</p><br><p>b</p>", paragraph(run("a")) + paragraph(run("b"))},
        {"<p>a<br>b</p>", paragraph(run("a") + "<w:r><w:br/></w:r>" + run("b"))},
        {"<p><em><strong>x</strong></em></p>", paragraph(run("x", "<w:b/><w:i/>"))},
        {"<p><u>u</u><s>s</s><del>d</del></p>",
         paragraph(run("u", "<w:u w:val=\"single\"/>") + run("s", "<w:strike/>") + run("d", "<w:strike/>"))},
        {"<p>a</b>b<b>c</b></p>", paragraph(run("ab") + run("c", "<w:b/>"))},
        {"<p>x</p>\n  \n<p> two  spaces </p>", paragraph(run("x")) + paragraph(run(" two  spaces "))},
        {"<hr>",
         "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"auto\"/></w:pBdr></w:pPr></w:p>"},
        {"<p></p>", "<w:p></w:p>"},
        {"", "<w:p/>"},
        {"<h2>Title</h2>", paragraph(run("Title"), "<w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr>")},
        {"<p><a href=\"https://x\">link</a> <img src=\"a.png\"><mark>m</mark><code>c</code></p>",
         paragraph(run("link") + run(" ") + run("m") + run("c"))},
        {"<section class=\"tw-sheet\"><p>a</p></section><section class=\"tw-sheet\"><p>b</p></section>",
         paragraph(run("a")) + paragraph(run("b"))},
        {"<table><tr><td><p>cell</p></td></tr></table>", paragraph(run("cell"))},
        // Blocks of sheets written elsewhere hold paragraphs of their own;
        // inside a paragraph every element runs on.
        {"<aside>alpha one</aside><aside>bravo two</aside>", paragraph(run("alpha one")) + paragraph(run("bravo two"))},
        {"loose<div>in div</div>after", paragraph(run("loose")) + paragraph(run("in div")) + paragraph(run("after"))},
        {"<dl><dt>term</dt><dd>meaning</dd></dl>", paragraph(run("term")) + paragraph(run("meaning"))},
        {"<form>one<x-card>two</x-card>", paragraph(run("one")) + paragraph(run("two"))},
        {"<p>a<x-name>b</x-name>c</p>", paragraph(run("a") + run("b") + run("c"))},
        {"<p>&eacute; &amp; &lt;</p>", paragraph(run("\u00E9 &amp; &lt;"))},
        // The tolerant reader shows a control character as U+FFFD; XML
        // cannot carry the form feed, which goes.
        {"<p>a\x01" "b\x0C" "c</p>", paragraph(run("a\uFFFD" "bc"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WMLBodyParser::convert(c.html).toStdString(), c.body.toStdString()) << c.html.toStdString();

    QString deep;
    // Eleven lists, none of them closed, would put the text at level 10. Word's list levels run
    // from 0 to 8, so level 8 is expected, and the outer items, which hold no text, leave no
    // paragraphs.
    for (int i = 0; i < 11; ++i)
        deep += "<ul><li>";
    deep += "x";
    EXPECT_EQ(WMLBodyParser::convert(deep), paragraph(run("x"), listItem(8, 1)));
}

TEST(WMLBodyParser, MalformedSheetsKeepAllTheirText)
{
    // The angle brackets around a word match the tags on both sides of it, so the word must fill
    // its text element alone.
    const struct {
        QString html;
        QStringList words;
    } cases[] = {
        {"<p>a<p>b", {">a<", ">b<"}},
        {"<ul><li>x<li>y</ul>", {">x<", ">y<"}},
        {"<td colspan=2>z</td>", {">z<"}},
        {"<p>1 < 2</p><p>after</p>", {"1 &lt; 2", ">after<"}},
    };
    for (const auto& c : cases) {
        const QString body = WMLBodyParser::convert(c.html);
        for (const QString& word : c.words)
            EXPECT_TRUE(body.contains(word)) << c.html.toStdString() << " lost " << word.toStdString();
    }
}

TEST(WMLBodyParser, AFormulaIsItsSourceOnce)
{
    // The formula appears both in data-latex, with spaces, and in the rendered spans, without
    // them. The spaced form expected below shows that the attribute is used, and comparing the
    // whole body makes any text from the spans fail.
    const QString formula = "<div data-type=\"equation\" data-latex=\"a &lt; b\"><span class=\"katex\"><math><mi>a"
                            "</mi></math><span aria-hidden=\"true\">a&lt;b</span></span></div>";
    EXPECT_EQ(WMLBodyParser::convert("<p>x</p>" + formula), paragraph(run("x")) + paragraph(run("a &lt; b")));
}

}  // namespace
