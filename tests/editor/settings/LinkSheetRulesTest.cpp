/*
 * Checks the two link rules against tables of input and expected text: normalizedURL completes
 * what was typed into a URL, and pasteboardLink accepts only text that is already one web link. An
 * expected value of nullopt means that the rule must return nothing, which is different from
 * returning an empty string.
 */
#include "LinkSheetRules.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* input;
    std::optional<const char*> expected;
};

std::optional<QString> expectedText(const Case& c)
{
    if (!c.expected)
        return std::nullopt;
    return QString::fromUtf8(*c.expected);
}

TEST(LinkSheetRules, NormalizedURL)
{
    const Case cases[]{
        {"example.com", "https://example.com"},
        {"  example.com/page \n", "https://example.com/page"},
        {"ftp://files.example.com", "ftp://files.example.com"},
        {"x-app://open", "x-app://open"},
        {"#chapter-2", "#chapter-2"},
        {"mailto:ann@example.com", "mailto:ann@example.com"},
        {"a@b", "mailto:a@b"},
        {"ann@example.com/x", "https://ann@example.com/x"},
        {"MAILTO:ann@example.com", "mailto:MAILTO:ann@example.com"},
        {"", std::nullopt},
        {" \t\n ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(LinkSheetRules::normalizedURL(QString::fromUtf8(c.input)), expectedText(c));
    }
}

TEST(LinkSheetRules, PasteboardLink)
{
    // White space around the link is dropped, but inside it refuses the whole text, so two links
    // on two lines give nothing. The scheme must be there already, in lower case.
    const Case cases[]{
        {"https://example.com/a", "https://example.com/a"},
        {"  http://example.com \n", "http://example.com"},
        {"HTTPS://example.com", std::nullopt},
        {"https://example.com two", std::nullopt},
        {"https://example.com\nhttps://example.org", std::nullopt},
        {"example.com", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(LinkSheetRules::pasteboardLink(QString::fromUtf8(c.input)), expectedText(c));
    }
}

}  // namespace
