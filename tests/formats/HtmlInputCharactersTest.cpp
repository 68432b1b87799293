/*
 * Checks HtmlInputCharacters::asRead against the HTML parser itself on line ends, control
 * characters, lone surrogates and noncharacters. Each sample goes into a small fragment twice, as
 * paragraph text and as a link's address. Both parsed readings must equal what asRead makes of the
 * same string.
 */
#include "HtmlFragment.h"
#include "HtmlInputCharacters.h"

#include <gtest/gtest.h>

namespace {

// The text of the fragment's one paragraph and the value of its one link.
std::pair<QString, QString> parsedTextAndAddress(const QString& text)
{
    // One arg() call fills both %1 places; a sample holding a quote, < or & would change the
    // markup itself.
    const HtmlFragment fragment(QStringLiteral("<p>%1<a href=\"%1\">x</a></p>").arg(text));
    const GumboNode& paragraph = *static_cast<const GumboNode*>(fragment.root().v.element.children.data[0]);
    const GumboVector& children = paragraph.v.element.children;
    // The link comes last, so a lone child means no text node precedes it.
    const QString parsedText = children.length > 1
        ? HtmlFragment::text(static_cast<const GumboNode*>(children.data[0])->v.text.text) : QString();
    const auto& link = static_cast<const GumboNode*>(children.data[children.length - 1])->v.element;
    return {parsedText, HtmlFragment::attributes(link).value(0).value};
}

// Every character the parser changes, and neighbours it keeps, read by the
// parser itself beside what asRead makes of them.
TEST(HtmlInputCharacters, ReadsTextAsTheParserDoes)
{
    // Ranges are probed at their edges: 0xFDCF and 0xFDF0 lie just outside the noncharacters
    // 0xFDD0 to 0xFDEF.
    const char32_t single[] = {
        0x1, 0x8, 0x9, 0xA, 0xB, 0xC, 0xE, 0x1F, 0x20, 0x7E, 0x7F, 0x85, 0x9F, 0xA0, 0xD7FF, 0xE000, 0xFDCF, 0xFDD0,
        0xFDEF, 0xFDF0, 0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x1FFFE, 0x1FFFF, 0x10FFFD, 0x10FFFE, 0x10FFFF,
    };
    QStringList cases{QStringLiteral("a\rb"), QStringLiteral("a\r\nb"), QStringLiteral("a\r\r\nb\r"), QStringLiteral("plain"),
                      QString(QChar(0xD800)).append(u'a'), QStringLiteral("a").append(QChar(0xDC00)), QString(QChar(0xDBFF)),
                      QString(QChar(0xFEFF)).append(u'a')};
    for (const char32_t c : single)
        cases.append(QStringLiteral("a%1b").arg(QString::fromUcs4(&c, 1)));
    for (const QString& text : std::as_const(cases)) {
        const auto [parsedText, parsedAddress] = parsedTextAndAddress(text);
        // On failure, value(1) prints the code point after the first, or 0 if there is none.
        EXPECT_EQ(HtmlInputCharacters::asRead(text), parsedText) << text.toUcs4().value(1);
        EXPECT_EQ(HtmlInputCharacters::asRead(text), parsedAddress) << text.toUcs4().value(1);
    }
}

}  // namespace
