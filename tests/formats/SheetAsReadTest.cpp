#include "EditorFormula.h"
#include "HTMLTree.h"
#include "HiddenSheetText.h"
#include "HostileHtml.h"
#include "SheetAsRead.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The text a reader sees in markup: the tree, without what no reader shows.
QString visibleText(const QString& html)
{
    QString text;
    QList<const HTMLNode*> stack;
    const QList<HTMLNode> nodes = HTMLTree::withoutHiddenText(HTMLTree::parse(html));
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        stack.append(&*it);
    while (!stack.isEmpty()) {
        const HTMLNode* node = stack.takeLast();
        text += node->isText() ? node->text : QStringLiteral(" ");
        for (auto it = node->children.crbegin(); it != node->children.crend(); ++it)
            stack.append(&*it);
    }
    return text.simplified();
}

// The words of markup as the readers that take each tag for a space find
// them.
QString wordsBetweenTags(const QString& html)
{
    QString text = html;
    text.replace(QRegularExpression(QStringLiteral("<[^>]+>")), QStringLiteral(" "));
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .simplified();
}

// What the editor writes, and what a file from elsewhere holds that every
// reader takes as the editor does: given back as it is, byte for byte.
TEST(SheetAsRead, MarkupThatReadsAsWrittenIsGivenBackAsItIs)
{
    const QString cases[] = {
        QStringLiteral("<p>Plain <strong>bold</strong> and <em class=\"x\" title='y'>italic</em></p>"),
        QStringLiteral("<p>a<br>b<br/>c</p><hr><img src=\"x.png\" alt=\"a picture\">"),
        QStringLiteral("<p><span data-type=\"comment\" data-comment=\"an aside\">noted</span> text</p>"),
        QStringLiteral("<p><span data-annotation=\"a > b < c\" class=\"annotation\">noted</span> on</p>"),
        QStringLiteral("<ul><li><p>one</p></li></ul><blockquote><p>q</p></blockquote><pre><code>a &lt; b</code></pre>"),
        QStringLiteral("<table><tbody><tr><td colspan=\"1\"><p>cell</p></td></tr></tbody></table>"),
        QStringLiteral("<p>Fish &amp; chips&nbsp;&lt;3 &gt; none</p>"),
        EditorFormula::einstein(),
        EditorFormula::escaped(),
        QStringLiteral("no markup at all"),
        QString(),
    };
    for (const QString& html : cases) {
        EXPECT_TRUE(SheetAsRead::readsAsWritten(html)) << qPrintable(html);
        EXPECT_EQ(SheetAsRead::forReaders(html), html);
    }
}

// Whatever a sheet holds, read for the readers it ends within itself: the
// sheet after it in an export is read whole, and its text is the text the
// editor's page is given.
TEST(SheetAsRead, WhatASheetLeavesOpenTakesInNothingAfterIt)
{
    struct Case {
        QString name;
        QString html;
    };
    QList<Case> cases{
        {"an unclosed comment", "<p>ONE</p><!-- note never closed <p>x</p>"},
        {"a comment holding a >", "<p>ONE <!-- a > b --> on</p>"},
        {"an unclosed comment in a paragraph", "<p>ONE <!-- open"},
        {"a bogus comment left open", "<p>ONE</p><! open"},
        {"a processing instruction left open", "<p>ONE</p><?xml open"},
        {"a doctype", "<!DOCTYPE html><p>ONE</p>"},
        {"CDATA left open", "<p>ONE <![CDATA[ open"},
        {"an end tag left open", "<p>ONE</p></p"},
        {"a start tag left open", "<p>ONE <a href=x"},
        {"a quote left open", "<p>ONE <a title=\"open>x</a></p>"},
        {"a bare <", "<p>ONE a < b and c > d</p>"},
        {"a < before a slash", "<p>ONE </ x> on</p>"},
        {"an unclosed select", "<p>ONE</p><select><option>o"},
        {"an unclosed textarea", "<p>ONE</p><textarea><p>in"},
        {"an unclosed xmp", "<p>ONE</p><xmp><p>in"},
        {"plain text to the end", "<p>ONE</p><plaintext><p>in"},
        {"an unclosed noembed", "<p>ONE</p><noembed><p>in"},
        {"an unclosed noframes", "<p>ONE</p><noframes><p>in"},
        {"an unclosed object", "<p>ONE</p><object><p>fallback"},
        {"an upper-case unclosed script", "<p>ONE</p><SCRIPT>let a = '<p>'"},
    };
    for (const HiddenSheetText::Shape& shape : HiddenSheetText::shapes)
        cases.append({shape.name, QString::fromUtf8(shape.html)});
    for (const HostileHtml::Vector& vector : HostileHtml::vectors)
        cases.append({vector.name, QString::fromUtf8(vector.html)});
    const QString next = QStringLiteral("<section class=\"tw-sheet\"><p>NEXTSHEET</p></section>");
    for (const Case& c : cases) {
        const QString read = SheetAsRead::forReaders(c.html);
        EXPECT_EQ(visibleText(read), visibleText(SheetAsRead::markup(c.html))) << qPrintable(c.name);
        EXPECT_TRUE(visibleText(QStringLiteral("<section>") + read + QStringLiteral("</section>") + next)
                        .endsWith(QStringLiteral("NEXTSHEET")))
            << qPrintable(c.name) << ": " << qPrintable(read);
    }
}

// Readers that take each tag for a space find in the markup given to them
// the words of the page, and none it hides.
TEST(SheetAsRead, ReadersThatDropTagsFindThePagesWords)
{
    const auto tagsDropped = [](const QString& html) {
        QString text = html;
        text.replace(QRegularExpression(QStringLiteral("<[^>]+>")), QStringLiteral(" "));
        return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .simplified();
    };
    for (const HiddenSheetText::Shape& shape : HiddenSheetText::shapes) {
        const QString read = SheetAsRead::forReaders(QString::fromUtf8(shape.html));
        EXPECT_FALSE(SheetAsRead::readsAsWritten(QString::fromUtf8(shape.html))) << shape.name;
        EXPECT_EQ(tagsDropped(read), QString::fromUtf8(shape.shown)) << shape.name << ": " << qPrintable(read);
    }
}

// A whole document from another program: where nothing before its body's
// content holds text a reader reads, that content is found, in UTF-16 and in
// UTF-8 alike, and every reader reads the whole document as that content
// alone.
TEST(SheetAsRead, AWholeDocumentReadsAsItsBodysContent)
{
    struct Case {
        const char* name;
        QString html;
        std::optional<QString> content;
    };
    const QString head = QStringLiteral("<head><meta charset=\"utf-8\"><title>A Title</title></head>");
    const QList<Case> cases{
        {"doctype, head and body", "<!DOCTYPE html><html>" + head + "<body><p>ONE</p></body></html>",
         "<p>ONE</p></body></html>"},
        {"white space and line breaks between the parts",
         "\n<!doctype html>\n<html lang=\"en\">\n  " + head + "\n  <body class=\"x\">\n<p>ONE</p>\n</body>\n</html>\n",
         "\n<p>ONE</p>\n</body>\n</html>\n"},
        {"upper-case tags", "<!DOCTYPE HTML><HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>ONE</P></BODY></HTML>",
         "<P>ONE</P></BODY></HTML>"},
        {"no doctype nor html tag", head + "<body><p>ONE</p></body>", "<p>ONE</p></body>"},
        {"no head", "<html><body><p>ONE</p></body></html>", "<p>ONE</p></body></html>"},
        {"no end tags", "<html><body><p>ONE</p>", "<p>ONE</p>"},
        {"text after the end tags", "<html><body><p>ONE</p></body></html>TWO", "<p>ONE</p></body></html>TWO"},
        {"a public doctype", "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><html><body><p>ONE</p></body></html>",
         "<p>ONE</p></body></html>"},
        {"a head of styles, scripts, links and the meta block",
         "<html><head><meta name=\"tarnwicket:id\" content=\"x\"><meta name=\"tarnwicket:title\" content=\"T\">"
         "<title>T</title><link rel=\"stylesheet\" href=\"a.css\"/><base href='x/'>"
         "<style type=\"text/css\">p { margin: 0 }</style><script>var a = 1 > 0;</script></head>"
         "<body><p>ONE</p></body></html>",
         "<p>ONE</p></body></html>"},
        {"an empty body", "<html><body></body></html>", "</body></html>"},
        {"a fragment", "<p>ONE</p>", std::nullopt},
        {"a fragment ending in a body end tag", "<p>ONE</p></body></html>", std::nullopt},
        {"text between head and body", "<html>" + head + "TWO<body><p>ONE</p></body></html>", std::nullopt},
        {"text in the head", "<html><head>TWO<title>T</title></head><body><p>ONE</p></body></html>", std::nullopt},
        {"an element of the page in the head", "<html><head><p>TWO</p></head><body><p>ONE</p></body></html>",
         std::nullopt},
        {"a noscript in the head", "<html><head><noscript>TWO</noscript></head><body><p>ONE</p></body></html>",
         std::nullopt},
        {"markup inside the title", "<html><head><title>a<b>TWO</b></title></head><body><p>ONE</p></body></html>",
         std::nullopt},
        {"a quoted > in a head tag",
         "<html><head><meta content=\"a>TWO\"></head><body><p>ONE</p></body></html>", std::nullopt},
        {"an unclosed quote in the head",
         "<html><head><meta content=\"a></head><body><p>ONE</p></body></html>", std::nullopt},
        {"a comment in the head", "<html><head><!-- c --></head><body><p>ONE</p></body></html>", std::nullopt},
        {"a longer name that starts like a head tag",
         "<html><head><metadata>TWO</metadata></head><body><p>ONE</p></body></html>", std::nullopt},
        {"a name whose case folds to a head tag's",
         QString::fromUtf8("<html><head><\xC5\xBFtyle>TWO</\xC5\xBFtyle></head><body><p>ONE</p></body></html>"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<qsizetype> start = SheetAsRead::documentContentStart(c.html);
        EXPECT_EQ(start ? std::optional(c.html.sliced(*start)) : std::nullopt, c.content);
        const QByteArray utf8 = c.html.toUtf8();
        const std::optional<qsizetype> byteStart = SheetAsRead::documentContentStart(QByteArrayView(utf8));
        EXPECT_EQ(byteStart ? std::optional(QString::fromUtf8(utf8.sliced(*byteStart))) : std::nullopt, c.content);
        if (start) {
            EXPECT_EQ(visibleText(SheetAsRead::markup(c.html)), visibleText(SheetAsRead::markup(c.html.sliced(*start))));
        }
    }
}

// A reader that takes tags for spaces and decodes the four references the
// editor writes finds in the markup what it finds in the markup every reader
// reads, letter for letter and in order, or is told it does not.
TEST(SheetAsRead, ToTheLetterOnlyWhereTagsAsSpacesReadTheTreesText)
{
    struct Case {
        const char* name;
        QString html;
        bool toTheLetter;
    };
    const QList<Case> cases{
        {"what the editor writes", "<p>Fish &amp; chips&nbsp;&lt;3 &gt; <em class=\"x\">none</em></p>", true},
        {"a lone ampersand", "<p>a & b &</p>", true},
        {"an escaped reference", "<p>&amp;lt;b&amp;gt; &amp;eacute;</p>", true},
        {"white space of every kind", "<p>a\tb\nc\r\nd</p>", true},
        {"a named reference", "<p>caf&eacute;</p>", false},
        {"a numeric reference", "<p>&#113;uixotic</p>", false},
        {"a hexadecimal reference", "<p>&#x71;uixotic</p>", false},
        // Markup XML reads as it is written is read with XML's rules; the
        // rest as a browser reads it, an unclosed paragraph here.
        {"a reference without its semicolon", "<p>R&ampD", false},
        {"a quoted > in a tag", "<p><span title=\"a > b\">noted</span></p>", false},
        {"a form feed", "<p>a\fb</p>", false},
        {"a vertical tab", "<p>a\vb</p>", false},
        {"a table with text directly in it", "<table><tr><td>ONE</td></tr>TWO</table><p>end", false},
        {"an upper-case table", "<TABLE><tr><td>ONE</td></tr>TWO</TABLE><p>end", false},
        {"a noncharacter", "<p>a\uFFFFb", false},
    };
    const auto tagsDropped = [](const QString& html) {
        QString text = html;
        text.replace(QRegularExpression(QStringLiteral("<[^>]+>")), QStringLiteral(" "));
        return text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .simplified();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SheetAsRead::readsAsWritten(c.html));
        EXPECT_EQ(SheetAsRead::readsToTheLetter(c.html), c.toTheLetter);
        EXPECT_EQ(SheetAsRead::readsToTheLetter(QByteArrayView(c.html.toUtf8())), c.toTheLetter);
        EXPECT_EQ(tagsDropped(c.html) == tagsDropped(SheetAsRead::markup(c.html)), c.toTheLetter);
    }
    // A tag met again reads as it did, however many were met in between:
    // each case read twice over, with words after it to fill the bytes read
    // together with its last tag.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QByteArray html = c.html.toUtf8() + " and the words after it";
            EXPECT_EQ(SheetAsRead::readsToTheLetter(QByteArrayView(html)), c.toTheLetter);
            EXPECT_EQ(SheetAsRead::toTheLetterUpTo(QByteArrayView(html), html.size(), 0).has_value(), c.toTheLetter);
        }
    }
}

// A code block holds text alone: the elements the page leaves out of a
// preformatted block (a link's, emphasis, a line break) no reader finds
// either, their text stays, and the words are the page's. The editor's own
// code block, and marks outside one, are given back as they are.
TEST(SheetAsRead, APreformattedBlockHoldsItsTextAsThePageDoes)
{
    const struct {
        const char* name;
        QString html;
        QString read;
    } cases[] = {
        {"emphasis in a quotation", u"<pre>\u2014<i>The Fairie Queen</i>.</pre>"_qs, u"<pre>\u2014The Fairie Queen.</pre>"_qs},
        {"a link around bold", u"<pre>see <a href=\"https://e.org\">the <b>site</b></a></pre>"_qs, u"<pre>see the site</pre>"_qs},
        {"a line break", u"<pre>one<br>two</pre>"_qs, u"<pre>one\ntwo</pre>"_qs},
        {"emphasis in the editor's code", u"<pre><code class=\"language-c\">a<em>b</em></code></pre>"_qs,
         u"<pre><code class=\"language-c\">ab</code></pre>"_qs},
        {"spans in spans", u"<PRE><span><span>deep</span></span> end</PRE><p><i>kept</i></p>"_qs,
         u"<pre>deep end</pre><p><i>kept</i></p>"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SheetAsRead::readsAsWritten(c.html)) << c.name;
        EXPECT_FALSE(SheetAsRead::readsToTheLetter(c.html)) << c.name;
        EXPECT_FALSE(SheetAsRead::readsToTheLetter(QByteArrayView(c.html.toUtf8()))) << c.name;
        EXPECT_FALSE(SheetAsRead::toTheLetterUpTo(c.html, c.html.size(), 0)) << c.name;
        EXPECT_EQ(SheetAsRead::forReaders(c.html), c.read) << c.name;
    }
    const QString written = u"<p><i>a</i></p><pre><code class=\"language-js\">a &lt; b</code></pre><p><s>c</s></p>"_qs;
    EXPECT_TRUE(SheetAsRead::readsAsWritten(written));
    EXPECT_EQ(SheetAsRead::forReaders(written), written);
}

// Paragraphs that markup left open inside a formula or a picture put there
// are the sheet's text, not part of a formula, which some readers leave out:
// the formula's element goes. A formula of the editor stays one.
TEST(SheetAsRead, AFormulaHoldingParagraphsIsNoFormula)
{
    const QString trapped = u"<p>ONE</p><math><mtext><table><mglyph><style>s<p>TWO</p>"_qs;
    const QString read = SheetAsRead::forReaders(trapped);
    EXPECT_FALSE(read.contains(u"<math"_qs)) << qPrintable(read);
    EXPECT_EQ(wordsBetweenTags(read), u"ONE s TWO"_qs);
    const QString pictured = u"<svg><foreignObject><p>f</p></foreignObject></svg><!-- c -->"_qs;
    EXPECT_FALSE(SheetAsRead::forReaders(pictured).contains(u"<svg"_qs));

    const QString formula = EditorFormula::einstein() + u"<!-- a comment -->"_qs;
    EXPECT_TRUE(SheetAsRead::forReaders(formula).contains(u"<math"_qs));
}

// An element whose raw text no reader shows, left open, would hide the rest
// of the file: every reader takes it as closed where it starts, and keeps the
// words after it. One closed hides its own text alone, as before.
TEST(SheetAsRead, AnElementOfHiddenRawTextLeftOpenHidesNothingAfterIt)
{
    const struct {
        const char* name;
        QString html;
        QString shown;
    } cases[] = {
        {"a style", u"<p>ONE</p><style>p { } <p>TWO</p>"_qs, u"ONE p { } TWO"_qs},
        {"an upper-case script", u"<p>ONE</p><SCRIPT type=\"x\">go() <p>TWO</p>"_qs, u"ONE go() TWO"_qs},
        {"a title", u"<p>ONE</p><title>t <p>TWO</p>"_qs, u"ONE t TWO"_qs},
        {"a frame", u"<p>ONE</p><iframe>f <p>TWO</p>"_qs, u"ONE f TWO"_qs},
        {"a noscript", u"<p>ONE</p><noscript>n <p>TWO</p>"_qs, u"ONE n TWO"_qs},
        {"a style in MathML", u"<p>ONE</p><math><mtext><table><mglyph><style>s<p>TWO</p>"_qs, u"ONE s TWO"_qs},
        {"a second style after a closed one", u"<style>a</style><p>ONE</p><style>b <p>TWO</p>"_qs, u"ONE b TWO"_qs},
        {"a closed style, then one left open", u"<p>ONE</p><style>a</style><style>b<p>TWO</p>"_qs, u"ONE b TWO"_qs},
        {"an end tag that only starts alike", u"<p>ONE</p><style>a</styles><p>TWO</p>"_qs, u"ONE a TWO"_qs},
        // Closed, they hide their own text.
        {"a closed style", u"<p>ONE</p><style>p { }</style ><p>TWO</p>"_qs, u"ONE TWO"_qs},
        {"a style named in a textarea", u"<textarea><style></textarea><p>ONE</p><style>x</style>"_qs,
         u"<style> ONE"_qs},
        {"a style in a comment", u"<!-- <style> --><p>ONE</p>"_qs, u"ONE"_qs},
    };
    for (const auto& c : cases) {
        const QString read = SheetAsRead::forReaders(c.html);
        EXPECT_EQ(wordsBetweenTags(read), c.shown) << c.name << ": " << qPrintable(read);
    }
}

}  // namespace
