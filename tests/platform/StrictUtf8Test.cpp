/*
 * Feeds byte strings to StrictUtf8::decode and compares the results with a table. Malformed input
 * must give no value at all, rather than text with replacement characters.
 */
#include "StrictUtf8.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    std::optional<QString> expected;
};

TEST(StrictUtf8, DecodesValidTextAndRefusesMalformedBytes)
{
    // Empty input is valid and still yields a value; std::nullopt marks the bytes that must be
    // refused.
    const DecodeCase cases[] = {
        {"ascii", "plain", QStringLiteral("plain")},
        {"empty", "", QString()},
        {"two-byte", "caf\xC3\xA9", QStringLiteral("caf\u00E9")},
        {"four-byte emoji", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"bom skipped", "\xEF\xBB\xBFx", QStringLiteral("x")},
        {"latin-1 byte", "caf\xE9", std::nullopt},
        {"truncated sequence", "ab\xC3", std::nullopt},
        {"overlong slash", "\xC0\xAF", std::nullopt},
        {"surrogate half", "\xED\xA0\x80", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = StrictUtf8::decode(c.bytes);
        // Comparing has_value first reports a wrong refusal without dereferencing an empty
        // optional.
        EXPECT_EQ(decoded.has_value(), c.expected.has_value()) << c.name;
        if (decoded && c.expected) {
            EXPECT_EQ(*decoded, *c.expected) << c.name;
        }
    }
}

TEST(StrictUtf8, MissingFileReadsAsNothing)
{
    // A file that cannot be opened gives no value, the same answer as malformed bytes.
    EXPECT_FALSE(StrictUtf8::readFile(QStringLiteral("/nonexistent/file.html")).has_value());
}

}  // namespace
