// The reader builds its HTML as a browser builds the tree and keeps it
// within the allow-list as it writes. The same elements, written out as
// markup and given to the HTML parser and the allow-list, must give the same
// HTML byte for byte: for hostile and tangled Markdown, and for documents
// made of many such pieces.
#include "AllowListCheck.h"
#include "HtmlSanitizer.h"
#include "ImportText.h"
#include "MarkdownReader.h"
#include "MarkupTranscript.h"
#include "QStringPrinter.h"
#include "TrickyMarkdown.h"

#include <gtest/gtest.h>

namespace {

struct Built {
    QString html;    // what the reader keeps
    QString parsed;  // its elements as markup, parsed and cleaned
};

Built build(const QString& markdown)
{
    const QStringList lines = DocumentImporter::markdownLines(markdown);
    MarkupTranscript transcript;
    MarkdownReader::write(lines, transcript);
    return {MarkdownReader::html(lines), HtmlSanitizer::sanitize(transcript.markup())};
}

void expectAsParsed(const QString& markdown, const std::string& what)
{
    const Built built = build(markdown);
    EXPECT_EQ(built.html, built.parsed) << what;
    EXPECT_EQ(allowListViolations(built.html), QStringList()) << what;
}

TEST(MarkdownHtmlTree, TrickyMarkdownBuildsAsAParserWouldBuildIt)
{
    const char* const cases[] = {
        // raw HTML blocks and inline HTML
        "<script>alert(1)</script>\n\n<style>p { color: red }</style>",
        "<div onclick=\"x()\">text</div> and <img src=x onerror=alert(1)>",
        "<a href=\"javascript:alert(1)\">click</a> <iframe src=\"https://a.org\"></iframe>",
        "<!-- comment --> <![CDATA[ x ]]> <?php echo 1; ?>",
        // addresses
        "[a](javascript:alert(1)) [b](JAVASCRIPT:x) [c](java\tscript:x) [d](vbscript:x)",
        "[a](data:text/html,x) [b](mailto:a@b.org) [c](/relative) [d](#anchor) [e](?q=1:2)",
        "![a](javascript:x) ![b](data:image/png;base64,AA==) ![c](data:image/svg+xml,x) ![d](p.png \"t\")",
        "![x](javascript:alert)\n\n![y](data:text/html,z)\n\n![z](ok.png)",
        "[x](a\"onclick=\"b) [y](`\"onmouseover=alert(1)//`) [z](<https://a.org/?q=\"1\">)",
        "[t](https://a.org/**b**) [t](https://a.org/_b_) [t](==m==) [t](~~s~~)",
        // markers that cross one another or close inside an address
        "**a *b** c*", "*a **b* c**", "~~a ==b~~ c==", "==a *b== c*", "*a ==b* c==",
        "*a [x](b*) c", "**a [x](b**) c", "_a [x](b_) c", "[x](y*) z*",
        "<u>open underline\n\nnext paragraph\n\n![image](p.png)\n\nafter </u> the image",
        "*a [x](b*)\n\n![i](p.png)\n\n</u>*c*",
        "[<https://a.org>](https://b.org) [[x](y)](z)",
        // tables, lists and quotes around the same
        "| a <u>b | *c |\n|---|---|\n| [x](y*) | d* |\n\nafter",
        "- *a [x](b*)\n  - <u>c\n- d\n\n> e\n> ![i](p.png)\n> f</u>",
        // code spans, escapes, entities and odd characters
        "`<b>` and ``a`b`` and `[x](javascript:y)`",
        "\\<script\\> \\*not\\* \\[x\\](y)",
        "&amp; &copy; &#60; &#x3C; & < > \" '",
        "c\U0001F600 \uE000 \U0010FFFD *\U0010FFFC*",
    };
    for (const char* markdown : cases)
        expectAsParsed(QString::fromUtf8(markdown), markdown);
    // Characters an HTML parser reads in its own way: a null character, a
    // lone surrogate, a carriage return, control characters and
    // noncharacters; in text and in addresses.
    const QString odd = QStringLiteral("a") + QChar(0) + QStringLiteral("b ") + QChar(0xD800) + QStringLiteral(" c\rd")
        + QChar(0x01) + QChar(0x0B) + QChar(0x0C) + QChar(0x7F) + QChar(0x9F) + QChar(0xFDD0) + QChar(0xFFFF)
        + QStringLiteral("\U0010FFFF\U0001F600");
    expectAsParsed(odd + QStringLiteral(" [x](") + odd.simplified().remove(u' ') + QStringLiteral(") ![y](") + QChar(0xDC00)
            + QStringLiteral(")"),
        "odd characters");
}

// Past the nesting that imported HTML is kept to, start tags go with their
// end tags, as they go from the same elements written out and cleaned.
TEST(MarkdownHtmlTree, FormattingNestedPastTheBoundIsDropped)
{
    const struct {
        const char* name;
        QString markdown;
    } cases[] = {
        {"underlines", QStringLiteral("<u>").repeated(100) + QStringLiteral("x") + QStringLiteral("</u>").repeated(100) + QStringLiteral(" y")},
        {"underlines across paragraphs", QStringLiteral("<u>").repeated(100) + QStringLiteral("x\n\ny</u> z")},
        {"links in underlines", QStringLiteral("<u>[a](b) ").repeated(80) + QStringLiteral("c")},
        {"in a list", QStringLiteral("- <u>*a ").repeated(30) + QStringLiteral("\n- b")},
    };
    for (const auto& c : cases)
        expectAsParsed(c.markdown, c.name);
}

TEST(MarkdownHtmlTree, GeneratedDocumentsBuildAsAParserWouldBuildThem)
{
    for (int seed = 0; seed < 3000; ++seed)
        expectAsParsed(TrickyMarkdown(seed).document(), "seed " + std::to_string(seed));
    // Long documents: formatting left open in one block reopens in the next,
    // and end tags reach elements that hold whole blocks.
    for (int seed = 0; seed < 100; ++seed) {
        QString document;
        for (int part = 0; part < 30; ++part)
            document += TrickyMarkdown(seed * 31 + part).document() + u'\n';
        expectAsParsed(document, "long document " + std::to_string(seed));
    }
}

}  // namespace
