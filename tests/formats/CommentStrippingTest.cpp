#include "CommentStripping.h"

#include <gtest/gtest.h>

namespace {

TEST(CommentStripping, CommentsGoWholeAndAnnotationsUnwrap)
{
    const struct {
        const char* html;
        const char* expected;
    } cases[] = {
        {"a<span data-comment>x</span>b", "ab"},
        {"a<span data-comment=\"\">x</span>b", "ab"},
        {"<p>a<span data-type=\"comment\" class=\"comment\">x</span>b</p>", "<p>ab</p>"},
        {"a<span data-comment>x <span style=\"color:red\">red</span> private</span>b", "ab"},
        {"a<span data-type=\"comment\" class=\"comment\">x <mark>m</mark> <span><span>y</span></span>z</span>b", "ab"},
        {"<span class=\"annotation\" data-note=\"a > b\" title=\"a > b\">t</span>", "t"},
        {"<span data-annotation=\"n\">two\nlines</span>", "two\nlines"},
        {"<SPAN DATA-ANNOTATION='n'>up</SPAN>", "up"},
        {"<span data-note=\"n\">a<span data-comment>x</span>b</span>", "ab"},
        {"<span data-note=\"n\">a<span style=\"x\">b</span>c</span>d", "a<span style=\"x\">b</span>cd"},
        {"keep<span data-comment>unclosed private", "keep"},
        {"<span title=\"<span data-comment>\">kept</span>", "<span title=\"<span data-comment>\">kept</span>"},
        {"<!-- <span data-comment> -->text", "<!-- <span data-comment> -->text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripCommentsAndAnnotations(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected)) << c.html;
}

// A comment nobody closed ends where a browser ends it: with the element
// around it, its end written or implied. It never takes the rest of the
// text, or the sheets after it.
TEST(CommentStripping, AnUnclosedCommentEndsWithTheElementAroundIt)
{
    const struct {
        const char* html;
        const char* expected;
    } cases[] = {
        {"<p>one <span data-comment>note</p><p>rest</p>", "<p>one </p><p>rest</p>"},
        {"<section class=\"tw-sheet\"><p>one <span data-comment>note</section><section><p>two</p></section>",
         "<section class=\"tw-sheet\"><p>one </section><section><p>two</p></section>"},
        {"<section><div><span data-comment>note</section><h1>Part</h1>", "<section><div></section><h1>Part</h1>"},
        {"<p><span data-comment>a<b>b</b><i>c</p>d", "<p></p>d"},
        {"<b><span data-comment>x</b>y</span>z", "<b></b>y</span>z"},
        {"<span data-note=\"n\">a<em><span data-comment>x</em>b</span>c", "a<em></em>bc"},
        {"<p><span data-comment>x</div>still note</span>after</p>", "<p>after</p>"},
        {"<p><span data-comment>x<br><img src=\"a.png\"><wbr>y</p>z", "<p></p>z"},
        {"<p><span data-comment><script>\"</p>\"</script>x</p>z", "<p></p>z"},
        // The end a browser implies: the next paragraph, item, definition,
        // cell or row, or another level's heading end tag.
        {"<p>Sheet one <span data-comment>private note<p>REST1</p>", "<p>Sheet one <p>REST1</p>"},
        {"<ul><li>one <span data-comment>note<li>REST1</li></ul>", "<ul><li>one <li>REST1</li></ul>"},
        {"<dl><dt>term <span data-comment>note<dd>REST1</dd></dl>", "<dl><dt>term <dd>REST1</dd></dl>"},
        {"<table><tr><td>a <span data-comment>note<td>REST1</td></tr></table>",
         "<table><tr><td>a <td>REST1</td></tr></table>"},
        {"<table><tr><th>a <span data-comment>note<tr><td>REST1</table>", "<table><tr><th>a <tr><td>REST1</table>"},
        {"<h1>Title <span data-comment>note</h2><p>REST1</p>", "<h1>Title </h2><p>REST1</p>"},
        {"<p>a <span data-comment>note<div>REST1</div>", "<p>a <div>REST1</div>"},
        {"<p>a <span data-comment>note<h2>REST1</h2>", "<p>a <h2>REST1</h2>"},
        {"<p><span data-comment>x<br><img src=\"a.png\"><hr>REST1</p>", "<p><hr>REST1</p>"},
        {"<ul><li>a<ul><li>b <span data-comment>note<li>REST1</ul></li></ul>",
         "<ul><li>a<ul><li>b <li>REST1</ul></li></ul>"},
        // A list item in a cell is no sibling of the item around the table.
        {"<li><table><tr><td><span data-comment>note<li>private</td></tr></table>REST1</li>",
         "<li><table><tr><td></td></tr></table>REST1</li>"},
        // Nothing open to end: the paragraph is part of the comment.
        {"<div><span data-comment>note<p>private</p></span>REST1</div>", "<div>REST1</div>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripCommentsAndAnnotations(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected)) << c.html;
}

TEST(CommentStripping, TextWithoutEitherIsUnchanged)
{
    const QString texts[] = {
        "",
        "<p>Plain <span style=\"color: red\">red</span> text</p>",
        "a < b and </span> stray <span",
        "<img alt=\"x > y\" src=\"a.png\"><span class=x>y</span></p>",
    };
    for (const QString& text : texts)
        EXPECT_EQ(stripCommentsAndAnnotations(text), text);
}

// A start of a text gives what the whole gives up to there, or nothing
// when what follows decides.
TEST(CommentStripping, AStartGivesTheStartOfTheWholeOrNothing)
{
    const struct {
        const char* start;
        const char* rest;
        bool decided;
    } cases[] = {
        {"<p>one <span data-comment>note</span> two</p>", "<p>three</p>", true},
        {"<p>one <span data-annotation=\"n\">marked</p>", "<p>rest</span></p>", true},
        {"<p>plain <span style=\"color:red\">red</span></p>", "<p>more</p>", true},
        {"<p>no span at all</p>", "<p>more</p>", true},
        // Inside a comment: its end, written or implied, comes later.
        {"<p><span data-comment>a<br>", "b</span>words</p>", false},
        {"<p><span data-comment>", "note</span>x</p>", false},
        // Inside a tag: the rest of it may make it a comment.
        {"<p><span title=\"a > b</p>", "\" data-comment>note</span>x</p>", false},
    };
    for (const auto& c : cases) {
        const QString start = QString::fromUtf8(c.start);
        const QString whole = start + QString::fromUtf8(c.rest);
        const std::optional<QString> stripped = stripCommentsAndAnnotationsOfStart(start);
        ASSERT_EQ(stripped.has_value(), c.decided) << c.start;
        if (stripped)
            EXPECT_TRUE(stripCommentsAndAnnotations(whole).startsWith(*stripped)) << c.start << " | " << stripped->toStdString();
    }
}

}  // namespace
