/*
 * Checks the HTML that Markdown turns into by comparing whole output strings with expected ones.
 * The block, list, table and script tests run tables of cases through the complete reader, so
 * their text comes wrapped in paragraphs, while the inline table calls the inline stage directly
 * and gets none. Input that is very long or holds unusual characters is built in code instead, and
 * the very long results are checked by their ends or by counts. One test looks at the fields of a
 * parsed list item. No state passes between the tests, so their order does not matter.
 */
#include "AllowListCheck.h"
#include "QStringPrinter.h"
#include "ImportText.h"
#include "MarkdownReader.h"

#include <gtest/gtest.h>

namespace {

// One table row. The name is printed when the row fails; input and expected HTML are UTF-8 and are
// compared in full, so even a stray space in the output fails the row.
struct Case {
    const char* name;
    const char* markdown;
    const char* html;
};

// Goes through markdownLines first, so a table row also covers how the text is split into lines.
QString convert(const QString& markdown)
{
    return MarkdownReader::html(DocumentImporter::markdownLines(markdown));
}

// Takes a plain function pointer, which a lambda converts to only while it captures nothing. A
// failed row is reported and the loop goes on, so one run shows every broken row.
void expectAll(const std::initializer_list<Case>& cases, QString (*run)(const QString&))
{
    for (const Case& c : cases)
        EXPECT_EQ(run(QString::fromUtf8(c.markdown)), QString::fromUtf8(c.html)) << c.name;
}

// Several rows sit just beside a rule. A lone hyphen under a paragraph line stays text, but two
// hyphens make it a level 2 heading; an underline after two lines of text makes no heading at all.
// An unclosed fence takes everything to the end of the text, blank lines included. An image alone
// on its line is written without a paragraph around it, spaces at either end ignored.
TEST(MarkdownReader, BlockRules)
{
    expectAll({
        {"no lines", "", ""},
        {"blank lines only", "\n   \n\t\n", ""},
        {"hash and word", "#tag", "<p>#tag</p>"},
        {"seven hashes", "####### x", "<p>####### x</p>"},
        {"closing hashes", "## Title ##", "<h2>Title</h2>"},
        {"only hashes", "# #", "<h1></h1>"},
        {"setext level 1", "Title\n===", "<h1>Title</h1>"},
        {"setext level 2", "Title\n--", "<h2>Title</h2>"},
        {"setext after a paragraph line", "a\nb\n===", "<p>a b ===</p>"},
        {"an empty item does not end a paragraph", "a\n-", "<p>a -</p>"},
        {"spaced asterisks", "* * *\n", "<hr>"},
        {"soft break", "a\nb", "<p>a b</p>"},
        {"two trailing spaces", "a  \nb", "<p>a<br>b</p>"},
        {"trailing backslash", "a\\\nb", "<p>a<br>b</p>"},
        {"emphasis across lines", "*a\nb*", "<p><em>a b</em></p>"},
        {"code across lines", "`a\nb` and `c  \nd`", "<p><code>a b</code> and <code>c d</code></p>"},
        {"closed fence", "```js\nx <y>\n```\nafter", "<pre><code>x &lt;y&gt;</code></pre><p>after</p>"},
        {"unclosed fence", "~~~\ncode\n\n# not a heading", "<pre><code>code\n\n# not a heading</code></pre>"},
        {"block quote", "> quote\n>## Head\nout", "<blockquote><p>quote</p><h2>Head</h2></blockquote><p>out</p>"},
        {"escaped bracket: an inline image", "![alt \\] text](pic.png \"Title\")", "<p><img src=\"pic.png\" alt=\"alt ] text\"></p>"},
        {"image line with title", "  ![a\\*b](pic.png \"Title\")  ", "<img src=\"pic.png\" alt=\"a*b\">"},
    }, convert);
}

// An item's text column decides what belongs to it. In "- a" the text starts at column 2, so a
// bullet indented by two nests inside the item. In "1. a" it starts at column 3, so a fence at
// column 0 ends the list, and "2. b" after it opens a new list that starts at 2. The start
// attribute is left out when the first number is 1.
TEST(MarkdownReader, Lists)
{
    expectAll({
        {"blank line between items", "- a\n\n- b", "<ul><li><p>a</p></li><li><p>b</p></li></ul>"},
        {"two blank lines end the list", "- a\n\n\n- b", "<ul><li><p>a</p></li></ul><ul><li><p>b</p></li></ul>"},
        {"start number", "3. x\n4. y", "<ol start=\"3\"><li><p>x</p></li><li><p>y</p></li></ol>"},
        {"later numbers ignored", "1) x\n7) y", "<ol><li><p>x</p></li><li><p>y</p></li></ol>"},
        {"kinds do not mix", "- a\n1. b", "<ul><li><p>a</p></li></ul><ol><li><p>b</p></li></ol>"},
        {"a new bullet starts a new list", "- a\n* b\n+ c",
            "<ul><li><p>a</p></li></ul><ul><li><p>b</p></li></ul><ul><li><p>c</p></li></ul>"},
        {"lazy continuation", "- a\nlazy", "<ul><li><p>a lazy</p></li></ul>"},
        {"nested", "- a\n  - b\n- c", "<ul><li><p>a</p><ul><li><p>b</p></li></ul></li><li><p>c</p></li></ul>"},
        {"second paragraph", "1. a\n\n   more", "<ol><li><p>a</p><p>more</p></li></ol>"},
        {"heading ends an item", "- a\n# H", "<ul><li><p>a</p></li></ul><h1>H</h1>"},
        {"a rule ends an item", "- a\n***", "<ul><li><p>a</p></li></ul><hr>"},
        {"a fence indented less than the item's text ends it", "1. a\n```\n# x\n- y\n```\n2. b",
            "<ol><li><p>a</p></li></ol><pre><code># x\n- y</code></pre><ol start=\"2\"><li><p>b</p></li></ol>"},
        {"only a paragraph's text runs on lazily", "- a\n  ```\n  x\n  ```\nafter",
            "<ul><li><p>a</p><pre><code>x</code></pre></li></ul><p>after</p>"},
        {"rule is not an item", "- - -", "<hr>"},
    }, convert);
}

// The header row fixes the number of columns. With three of them, the row holding only 1 gains two
// empty cells and the row of four loses its last. Bars at the outer edges are optional, and an
// escaped bar is text inside its cell.
TEST(MarkdownReader, Tables)
{
    expectAll({
        {"short row padded, long row cut, colons ignored",
            "| a | b | c |\n|:--|--:|:-:|\n| 1 |\n| 1 | 2 | 3 | 4 |",
            "<table><tbody><tr><th><p>a</p></th><th><p>b</p></th><th><p>c</p></th></tr>"
            "<tr><td><p>1</p></td><td><p></p></td><td><p></p></td></tr>"
            "<tr><td><p>1</p></td><td><p>2</p></td><td><p>3</p></td></tr></tbody></table>"},
        {"escaped bar and inline cells", "a \\| b | **c**\n---|---\nx |",
            "<table><tbody><tr><th><p>a | b</p></th><th><p><strong>c</strong></p></th></tr>"
            "<tr><td><p>x</p></td><td><p></p></td></tr></tbody></table>"},
        {"ends at a line without a bar", "a|b\n-|-\n1|2\nafter",
            "<table><tbody><tr><th><p>a</p></th><th><p>b</p></th></tr><tr><td><p>1</p></td><td><p>2</p></td></tr>"
            "</tbody></table><p>after</p>"},
    }, convert);
}

// Where runs differ in length, the markers closest to the text pair up and the spare one stays as
// text: two asterisks closed by one leave the first asterisk outside the emphasis. In "_a_b and
// _c_" the second underscore stands before a letter and cannot close, so the last one pairs with
// the opener right before c.
TEST(MarkdownReader, InlineRules)
{
    expectAll({
        {"marks", "**b** *e* ~~s~~ ==m== `c`", "<strong>b</strong> <em>e</em> <s>s</s> <mark>m</mark> <code>c</code>"},
        {"underscore marks", "__b__ _e_", "<strong>b</strong> <em>e</em>"},
        {"markers must hug", "a * b * c ~~ s~~", "a * b * c ~~ s~~"},
        {"lazy closing", "*a* b*", "<em>a</em> b*"},
        {"nested marks", "*a **b** c*", "<em>a <strong>b</strong> c</em>"},
        {"a run without a partner", "******x ~~~~x ====x", "******x ~~~~x ====x"},
        {"two asterisks closed by one", "**a*", "*<em>a</em>"},
        {"one asterisk closed by two", "*a**", "<em>a</em>*"},
        {"three around three", "***a***", "<em><strong>a</strong></em>"},
        {"two underscores closed by one", "__a_", "_<em>a</em>"},
        {"a closer pairs with the nearest opener", "_a_b and _c_", "_a_b and <em>c</em>"},
        {"raw tags", "<b>x</b> <u>y</u> a<br/>b<br >", "&lt;b&gt;x&lt;/b&gt; <u>y</u> a<br>b<br>"},
        {"underscores inside words", "file__name__x and snake_case_name", "file__name__x and snake_case_name"},
        {"autolink keeps underscores", "<https://a.org/__x__>", "<a href=\"https://a.org/__x__\">https://a.org/__x__</a>"},
        {"link address is not protected", "[a](https://a.org/__x__)", "<a href=\"https://a.org/<strong>x</strong>\">a</a>"},
        {"link title dropped", "[t](u.html \"Title\")", "<a href=\"u.html\">t</a>"},
        {"image inside link", "[![i](p.png)](https://x.org)", "<a href=\"https://x.org\"><img src=\"p.png\" alt=\"i\"></a>"},
        {"code span with backtick", "`` a`b `` and `<i>`", "<code>a`b</code> and <code>&lt;i&gt;</code>"},
        {"marks on code", "[`v`](https://a.org) **`b`** *`e`* ~~`s`~~ ==`m`== <u>`u`</u>",
            "<a href=\"https://a.org\"><code>v</code></a> <strong><code>b</code></strong> <em><code>e</code></em> "
            "<s><code>s</code></s> <mark><code>m</code></mark> <u><code>u</code></u>"},
        {"escapes", "\\*not em\\* \\_ \\<", "*not em* _ &lt;"},
        {"ampersand", "a & b", "a &amp; b"},
    }, [](const QString& text) { return MarkdownReader::inlineHTML(text); });
}

// An attribute value built by the inline passes cannot be ended early by a
// quote, and script addresses do not survive.
TEST(MarkdownReader, ImportedMarkdownCannotCarryScript)
{
    // An address ends at the first closing bracket, so "javascript:alert(1))" leaves one bracket
    // behind as text. A refused link keeps its label, giving "x)"; a refused image has nothing to
    // keep, and alone on its line it yields no output at all. A code span or autolink used as an
    // address leaves only its text there, with quotes escaped.
    expectAll({
        {"quote in image alt", "text ![a\" onerror=\"x](y.png)", "<p>text <img src=\"y.png\" alt=\"a&quot; onerror=&quot;x\"></p>"},
        {"quote in image line", "![a\" onerror=\"x](y.png)", "<img src=\"y.png\" alt=\"a&quot; onerror=&quot;x\">"},
        {"quote in link address", "[x](a\"onclick=\"b)", "<p><a href=\"a&quot;onclick=&quot;b\">x</a></p>"},
        {"code span as address", "[x](`\"onmouseover=alert(1)//`)", "<p><a href=\"&quot;onmouseover=alert(1)//\">x</a></p>"},
        {"autolink as address", "[x](<https://a.org/?q=\"1\">)", "<p><a href=\"https://a.org/?q=&quot;1&quot;\">x</a></p>"},
        {"script link", "[x](javascript:alert(1))", "<p>x)</p>"},
        {"script link in capitals", "[x](JavaScript:alert`1`)", "<p>x</p>"},
        {"script image", "![x](javascript:alert(1))", "<p>)</p>"},
        {"script image line", "![x](javascript:alert)", ""},
    }, convert);
}

// The reader uses private-use characters as placeholders for finished fragments, so those already
// in the text must not be mistaken for its own.
TEST(MarkdownReader, PrivateUseCharactersOfTheTextSurvive)
{
    // Takes characters from the start of two private-use ranges and sets them beside a code span,
    // an escape and a raw tag, so that fragments and the writer's own characters meet in one line.
    const QString line = QStringLiteral("\uE000\uE001 `code` \\* <u>x</u> \U000F0000");
    EXPECT_EQ(MarkdownReader::inlineHTML(line), QStringLiteral("\uE000\uE001 <code>code</code> * <u>x</u> \U000F0000"));
    EXPECT_EQ(convert(QStringLiteral("\uE000 `a`")), QStringLiteral("<p>\uE000 <code>a</code></p>"));
}

// More fragments than there are private-use characters: the rest stays text,
// and no placeholder leaks into the result.
TEST(MarkdownReader, LineWithMoreFragmentsThanPlaceholders)
{
    // Unicode has 6,400 private-use characters in the basic plane and 65,534 in each of planes 15
    // and 16, which makes 137,468. With 140,000 tags, at least 2,532 find no placeholder and must
    // come out escaped, which is why the end of the result is checked as well as its start.
    const QString html = MarkdownReader::inlineHTML(QStringLiteral("<br>").repeated(140000));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<br><br>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("&lt;br&gt;")));
    // The escaped form does not contain the raw one, so no tag is counted twice, and the sum shows
    // that none was lost or doubled.
    EXPECT_EQ(html.count(QStringLiteral("<br>")) + html.count(QStringLiteral("&lt;br&gt;")), 140000);
}

// Nesting beyond a sane depth reads as text instead of exhausting the stack.
TEST(MarkdownReader, DeepNestingStaysBounded)
{
    // Quotes and lists are each held to 40 levels. The exact number is expected, so changing the
    // reader's bound means changing it here too.
    const QString quotes = convert(QStringLiteral(">").repeated(200000) + QStringLiteral(" x"));
    EXPECT_EQ(quotes.count(QStringLiteral("<blockquote>")), 40);
    const QString lists = convert(QStringLiteral("- ").repeated(50000) + QStringLiteral("x"));
    EXPECT_EQ(lists.count(QStringLiteral("<ul>")), 40);
    EXPECT_TRUE(allowListViolations(quotes).isEmpty());
}

TEST(MarkdownReader, ListItemFields)
{
    // Two spaces, two digits, the bracket and one space put the text at column 2 + 2 + 1 + 1 = 6.
    const auto item = MarkdownReader::listItem(QStringLiteral("  12) text"));
    // Must be an assertion that stops the test, since the lines below dereference the optional.
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->indent, 2);
    EXPECT_TRUE(item->ordered);
    EXPECT_EQ(item->start, 12);
    EXPECT_EQ(item->contentColumn, 6);
    EXPECT_EQ(item->text, QStringLiteral("text"));
    // Columns count characters, not UTF-16 units; a digit the number reader
    // does not know starts at 1.
    const auto wideDigit = MarkdownReader::listItem(QStringLiteral("\U0001D7D1. x"));
    ASSERT_TRUE(wideDigit.has_value());
    // The digit is one character but two UTF-16 units. With the dot and the space that makes 3
    // columns; counting units would give 4.
    EXPECT_EQ(wideDigit->contentColumn, 3);
    EXPECT_EQ(wideDigit->start, 1);
    // A bullet needs a space after it, and a number of ten digits is not taken as a list marker.
    EXPECT_FALSE(MarkdownReader::listItem(QStringLiteral("-x")).has_value());
    EXPECT_FALSE(MarkdownReader::listItem(QStringLiteral("1234567890. x")).has_value());
}

}  // namespace
