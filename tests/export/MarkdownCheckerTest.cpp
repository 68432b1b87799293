// The Markdown export read back by an independent CommonMark reader: text
// that looks like block markup stays text, and no address that runs script
// is written.
#include "ExportCheckers.h"
#include "HostileHtml.h"
#include "MarkdownLines.h"
#include "MarkdownWriter.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The HTML the reference reader makes of the Markdown, raw HTML and every
// address let through, without the line ends it writes between elements.
QString readBack(const QString& markdown)
{
    const auto read = ExternalTool::run("cmark", {"--unsafe"}, markdown.toUtf8());
    EXPECT_TRUE(read.ok()) << read.err.toStdString();
    return QString::fromUtf8(read.out).remove('\n').replace("<br />", "<br>");
}

TEST(MarkdownChecker, ParagraphsReadBackAsWritten)
{
    REQUIRE_CHECKER(ExternalTool::available("cmark"), "cmark");
    const struct {
        const char* name;
        const char* html;
        const char* readBack = nullptr;  // when it differs from the sheet only as HTML may
    } cases[] = {
        {"a scene break", "<p>#</p><p>after</p>"},
        {"a lone number", "<p>1.</p>"},
        {"a lone dash", "<p>-</p>"},
        {"a lone plus", "<p>+</p>"},
        {"a rule of dashes", "<p>---</p>"},
        {"a fence of tildes", "<p>~~~</p><p>later</p><p>and later</p>"},
        {"a fence with a word", "<p>~~~ fence</p><p>later</p>"},
        {"code holding both fences", "<pre><code>a\n```\n~~~\nb</code></pre><p>after</p>", "<pre><code>a```~~~b</code></pre><p>after</p>"},
        {"two hashes", "<p>## two</p>"},
        {"an underline of equals", "<p>Title<br>===</p>"},
        {"an underline of dashes", "<p>Title<br>--</p>"},
        {"a number after a line break", "<p>one<br>1. two</p>"},
        {"a hash after a line break", "<p>one<br># two</p>"},
        {"a heading ending in a hash", "<h2>Act #</h2><h3>#</h3>"},
        {"a heading with a line break", "<h2>Act<br>One</h2>", "<h2>Act One</h2>"},
        {"a line end in a text node", "<p>one\ntwo</p>", "<p>one two</p>"},
        {"a blank line and a mark in a text node", "<p>one\n\n# two\n  - three</p>", "<p>one # two - three</p>"},
        {"a blank line in a code span", "<p><code>a\n\nb</code></p>", "<p><code>a b</code></p>"},
        {"italics across a line end", "<p><em>one\n\ntwo</em> three</p>", "<p><em>one two</em> three</p>"},
        {"a link across a line end", "<p><a href=\"#n\">one\n\ntwo</a></p>", "<p><a href=\"#n\">one two</a></p>"},
        {"italics across a line break", "<p><em>one<br>two</em></p>", "<p><em>one</em><br><em>two</em></p>"},
        {"a link across a line break", "<p><a href=\"#n\">one<br>two</a></p>",
         "<p><a href=\"#n\">one</a><br><a href=\"#n\">two</a></p>"},
        {"an address with spaces and brackets", "<p><a href=\"a b(1)<2>.html\">x</a></p>",
         "<p><a href=\"a%20b%281%29%3C2%3E.html\">x</a></p>"},
        {"bold italics ending in a line break", "<p><strong><em>one<br></em></strong>two</p>",
         "<p><em><strong>one</strong></em><br>two</p>"},
    };
    for (const auto& c : cases) {
        const QString markdown = markdownDocument(c.html);
        EXPECT_EQ(readBack(markdown).toStdString(), c.readBack ? c.readBack : c.html)
            << c.name << "\n" << markdown.toStdString();
    }
}

// A link or emphasis on code text reads back on the code, whether the sheet
// holds the code inside the mark, as the editor writes it, or the mark
// inside the code, as a file from elsewhere may.
TEST(MarkdownChecker, MarksOnCodeReadBackOnTheCode)
{
    REQUIRE_CHECKER(ExternalTool::available("cmark"), "cmark");
    const struct {
        const char* name;
        const char* html;
        const char* readBack = nullptr;  // when it differs from the sheet only in how the marks nest
    } cases[] = {
        {"a link on code", "<p>Call <a href=\"https://example.com/vec\"><code>Vec::new</code></a> first.</p>"},
        {"code inside a link with other text",
         "<p><a href=\"https://example.com/vec\">the <code>Vec::new</code> call</a></p>"},
        {"emphasis on code",
         "<p><strong><code>b</code></strong> <em><code>i</code></em> <u><code>u</code></u></p>"},
        {"a link inside code", "<p><code><a href=\"https://example.com/vec\">Vec</a>::new</code></p>",
         "<p><a href=\"https://example.com/vec\"><code>Vec</code></a><code>::new</code></p>"},
        {"emphasis inside code", "<p><code><strong>b</strong>-<em>i</em></code></p>",
         "<p><strong><code>b</code></strong><code>-</code><em><code>i</code></em></p>"},
    };
    for (const auto& c : cases) {
        const QString markdown = markdownDocument(c.html);
        EXPECT_EQ(readBack(markdown).toStdString(), c.readBack ? c.readBack : c.html)
            << c.name << "\n" << markdown.toStdString();
    }
}

// Sheets written elsewhere hold blocks the editor never writes; each of
// their paragraphs stays a paragraph of its own.
TEST(MarkdownChecker, ParagraphsInsideOtherBlocksStayApart)
{
    REQUIRE_CHECKER(ExternalTool::available("cmark"), "cmark");
    const QString apart = "<p>before</p><p>alpha one</p><p>bravo two</p><p>after</p>";
    QList<std::pair<QString, QString>> cases;  // the sheet, what it reads back as
    const auto add = [&](const QString& sheet, const QString& expected) { cases.append({sheet, expected}); };
    for (const char* name : {"main", "aside", "figure", "header", "footer", "nav", "details", "form", "fieldset",
                             "address", "center", "dialog", "hgroup", "search", "x-card"}) {
        add(QString("<p>before</p><%1><p>alpha one</p><p>bravo two</p></%1><p>after</p>").arg(name), apart);
        add(QString("<p>before</p><%1>alpha one</%1><%1>bravo two</%1><p>after</p>").arg(name), apart);
    }
    // Elements that run on inside a line stand apart too when they hold blocks.
    add("<p>before</p><span><p>alpha one</p><p>bravo two</p></span><p>after</p>", apart);
    add("<p>before</p><small><span><p>alpha one</p></span>bravo two</small><p>after</p>", apart);
    add("<p>before</p><dl><dt>alpha one</dt><dd>bravo two</dd></dl><p>after</p>", apart);
    add("<p>before</p><details><summary>alpha one</summary><p>bravo two</p></details><p>after</p>", apart);
    add("<p>before</p><figure><p>alpha one</p><figcaption>bravo two</figcaption></figure><p>after</p>", apart);
    add("<p>before</p><form><p>alpha one</p><p>bravo two</p><p>after</p>", apart);  // never closed
    add("<p>before</p><x-outer><x-inner><p>alpha one</p></x-inner>bravo two</x-outer><p>after</p>", apart);
    add("<p>before <x-name>alpha</x-name> one</p>", "<p>before alpha one</p>");
    for (const auto& [sheet, expected] : cases) {
        const QString markdown = markdownDocument(sheet);
        EXPECT_EQ(readBack(markdown).toStdString(), expected.toStdString()) << sheet.toStdString() << "\n"
                                                                            << markdown.toStdString();
    }
}

// Past the deepest quote written with its marks, the paragraphs of deeper
// quotes are read as paragraphs of that one, each apart.
TEST(MarkdownChecker, QuotesNestedPastTheMarksKeepTheirParagraphsApart)
{
    REQUIRE_CHECKER(ExternalTool::available("cmark"), "cmark");
    const int marked = MarkdownLines::maxIndentedLevels;
    for (const int levels : {marked, marked + 1, marked + 8}) {
        const QString sheet = QStringLiteral("<blockquote>").repeated(levels)
            + "<p>alpha one</p><p>bravo two</p>" + QStringLiteral("</blockquote>").repeated(levels) + "<p>after</p>";
        const QString markdown = markdownDocument(sheet);
        const QString read = readBack(markdown);
        const QString inner = "<blockquote>" + QString("<blockquote>").repeated(marked - 1)
            + "<p>alpha one</p><p>bravo two</p>" + QString("</blockquote>").repeated(marked) + "<p>after</p>";
        EXPECT_EQ(read.toStdString(), inner.toStdString()) << levels << " levels\n" << markdown.toStdString();
    }
}

TEST(MarkdownChecker, NoAddressThatRunsScriptIsWritten)
{
    REQUIRE_CHECKER(ExternalTool::available("cmark"), "cmark");
    REQUIRE_CHECKER(ExternalTool::available("python3"), "python3");
    // One page a vector, all read in one run of the finder.
    QTemporaryDir folder;
    QStringList pages{TestFiles::sourcePath("export/scripts/active_content.py")};
    QString written;
    for (const HostileHtml::Vector& vector : HostileHtml::vectors) {
        const QString markdown = markdownDocument(QString("<p>before</p>") + vector.html + "<p>after</p>");
        pages << folder.filePath(QString::number(pages.size()) + ".html");
        TestFiles::write(pages.last(), readBack(markdown).toUtf8());
        written += QString("%1 (%2): %3\n").arg(pages.last(), vector.name, markdown);
    }
    const auto found = ExternalTool::run("python3", pages);
    ASSERT_TRUE(found.ok()) << found.err.toStdString();
    EXPECT_EQ(found.out.toStdString(), "") << written.toStdString();
}

}  // namespace
