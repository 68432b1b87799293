/*
 * Gives the RTF reader input that is damaged, nested very deep or very long, and checks that text
 * still comes back. The tests build their RTF in memory, pass it to RtfReader::read and compare
 * the plain text, a font or the HTML that DocumentImporter::html makes of it. Their input starts
 * with an RTF header, so an empty result counts as a failure here.
 */
#include "RichTextToHtml.h"
#include "RtfReader.h"

#include <gtest/gtest.h>

namespace {

// Damaged documents give the text that could be read; none of them crashes.
TEST(RtfRobustness, DamagedDocumentsGiveBestEffortText)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    // The NUL case passes its length, 13, because a plain C string would end at the NUL. Its
    // literal is split after \x01, since the hex escape would otherwise take the c as a digit.
    const Case cases[] = {
        {"missing closing braces", R"({\rtf1 Hello {\b world)", "Hello world"},
        {"text after the document's end", R"({\rtf1 kept}} dropped})", "kept"},
        {"truncated control word", R"({\rtf1 abc\pa)", "abc"},
        {"truncated byte escape", R"({\rtf1 x\'e)", "xe"},
        {"byte escape without hex digits", R"({\rtf1 x\'zz})", "xzz"},
        {"truncated Unicode escape", R"({\rtf1 a\u8217)", QStringLiteral("a’")},
        {"backslash at the very end", "{\\rtf1 a\\", "a"},
        {"NUL and control bytes", QByteArray("{\\rtf1 a\0b\x01" "c}", 13), "abc"},
        {"absurd binary length", R"({\rtf1 before\bin999999999999 after})", "before"},
        {"negative binary length", R"({\rtf1 a\bin-5 b})", "ab"},
        {"absurd numbers", R"({\rtf1\fs99999999999{\uc99999999\u99999999 gone\par} x\ls-1\ilvl999999 y\par})", " xy\n"},
        {"Unicode value out of range", R"({\rtf1 a\u2000000000?b\u-99999?c})", "abc"},
        {"truncated picture", R"({\rtf1 a{\pict\pngblip 89504)", "a"},
        {"odd hex digits in a picture", R"({\rtf1 a{\pict\pngblip 895}b})", QStringLiteral("a\uFFFCb")},
        {"field without result", R"({\rtf1 a{\field{\*\fldinst HYPERLINK "x"}}b})", "ab"},
        {"result outside a field", R"({\rtf1 a{\fldrslt b}c})", "abc"},
        {"list words outside their tables", R"({\rtf1{\*\listtable\listlevel\levelnfc0{\*\levelmarker x}})"
                                            R"({\*\listoverridetable\listid3\ls1}\ls1 a{\*\levelmarker m}})", "a"},
        {"list table inside a list marker", R"({\rtf1{\*\listtable{\list{\listlevel{\*\levelmarker {\*\listtable{\list}}m}}}}a})", "a"},
    };
    for (const Case& c : cases) {
        const std::optional<AttributedText> text = RtfReader::read(c.rtf);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->string(), c.text) << c.name;
        // The HTML is dropped: the call only runs the converter over what damaged input left.
        DocumentImporter::html(*text);
    }
}

TEST(RtfRobustness, DeepNestingIsReadWithoutGrowingWithoutBound)
{
    const int depth = 200000;
    const QByteArray rtf = "{\\rtf1 top " + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " back}";
    const std::optional<AttributedText> text = RtfReader::read(rtf);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "top deep back");
    // The \b stands in the innermost group, so bold must be gone once the groups have closed.
    EXPECT_FALSE(text->attributesAt(int(text->string().indexOf(u"back"))).font->bold);
}

TEST(RtfRobustness, ManyListParagraphsConvertInOnePass)
{
    QByteArray rtf = R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23}{\listlevel\levelnfc0}\listid1}})"
                     R"({\*\listoverridetable{\listoverride\listid1\ls1}})";
    // Even items take level 0, the bullets, and odd ones level 1, the numbers, so the nesting
    // changes at every item.
    for (int i = 0; i < 20000; ++i)
        rtf += "\\pard\\ls1\\ilvl" + QByteArray::number(i % 2) + " item " + QByteArray::number(i) + "\\par\n";
    rtf += "}";
    const std::optional<AttributedText> text = RtfReader::read(rtf);
    ASSERT_TRUE(text);
    const QString html = DocumentImporter::html(*text);
    EXPECT_EQ(html.count(u"<li>"), 20000);
    // Item 19999 is odd and sits in the inner list, so two lists close after it.
    EXPECT_TRUE(html.endsWith(u"item 19999</p></li></ol></li></ul>"));
}

}  // namespace
