/*
 * Pins down, with tables of input and exact expected output, what stripCommentsAndAnnotations does
 * to spans. A comment span goes with its whole content, while an annotation span loses its two
 * tags and keeps what is between them. The tests take closed spans first, then comments left open,
 * then text that must come back unchanged. Each failure prints the input it came from.
 */
#include "CommentStripping.h"

#include <gtest/gtest.h>

namespace {

TEST(CommentStripping, CommentsGoWholeAndAnnotationsUnwrap)
{
    // End tags are paired by nesting, so in the "cd" case the first </span> closes the styled span
    // and stays, and the second closes the annotation and goes. A ">" inside a quoted value
    // doesn't end a tag, and a data-comment inside a title value or an HTML comment isn't a span.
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
// around it. It never takes the rest of the text, or the sheets after it.
TEST(CommentStripping, AnUnclosedCommentEndsWithTheElementAroundIt)
{
    // In the "</b>y</span>z" case the comment ends at </b>, so the later </span> belongs to
    // nothing and stays. A </div> that closes nothing open doesn't end the comment. Tags such as
    // <br> open no level, and a "</p>" inside a script is text.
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
        {"<p><span data-comment>x<br><img src=\"a.png\"><hr>y</p>z", "<p></p>z"},
        {"<p><span data-comment><script>\"</p>\"</script>x</p>z", "<p></p>z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripCommentsAndAnnotations(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected)) << c.html;
}

TEST(CommentStripping, TextWithoutEitherIsUnchanged)
{
    // Malformed input counts too: a bare "<", an end tag without a start, a tag cut off by the end
    // of the text, and an unquoted attribute come back as they were.
    const QString texts[] = {
        "",
        "<p>Plain <span style=\"color: red\">red</span> text</p>",
        "a < b and </span> stray <span",
        "<img alt=\"x > y\" src=\"a.png\"><span class=x>y</span></p>",
    };
    for (const QString& text : texts)
        EXPECT_EQ(stripCommentsAndAnnotations(text), text);
}

}  // namespace
