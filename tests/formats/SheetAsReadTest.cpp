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

}  // namespace
