/*
 * Checks that XmlCharacters::cleaned drops control characters, U+FFFE, U+FFFF and unpaired
 * surrogates but keeps tab, line feed, carriage return, whole surrogate pairs and an empty string.
 */
#include "XmlCharacters.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlCharacters, DropsWhatXmlCannotCarry)
{
    const QString loneHigh(QChar(0xD800));
    const QString loneLow(QChar(0xDC00));
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, a surrogate pair
    // The literal is split because \x01b would be read as one longer escape.
    EXPECT_EQ(XmlCharacters::cleaned(QString("a\x01" "b\x0C" "c\td\ne\rf")), "abc\td\ne\rf");
    EXPECT_EQ(XmlCharacters::cleaned("x" + QString(QChar(0xFFFE)) + QString(QChar(0xFFFF)) + "y"), "xy");
    EXPECT_EQ(XmlCharacters::cleaned("a" + loneHigh + "b" + loneLow + pair + loneHigh), "ab" + pair);
    EXPECT_EQ(XmlCharacters::cleaned(QString()), QString());
    EXPECT_EQ(XmlCharacters::cleaned(QString::fromUtf8("caf\u00E9 \u2014 ok")), QString::fromUtf8("caf\u00E9 \u2014 ok"));
}

}  // namespace
