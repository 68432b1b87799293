#include "EditorFormula.h"
#include "GraphemeWords.h"
#include "SheetAsRead.h"
#include "WordCounter.h"

#include <gtest/gtest.h>

namespace {

struct HtmlCount {
    const char16_t* html;
    qsizetype words;
};

class WordCountOfHTML : public ::testing::TestWithParam<HtmlCount> {};

TEST_P(WordCountOfHTML, FollowsTheStoredWordCountRule)
{
    const QString html = QString::fromUtf16(GetParam().html);
    EXPECT_EQ(countWordsInHTML(html), GetParam().words) << html.toStdString();
    EXPECT_EQ(splitWords(replaceTagsWithSpaces(SheetAsRead::forReaders(html))).size(), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordCountOfHTML, ::testing::Values(
    // Tags become spaces; references are not decoded.
    HtmlCount{u"<p>one</p><p>two</p>", 2},
    HtmlCount{u"Tom &amp; Jerry", 3},
    HtmlCount{u"a&nbsp;b", 1},
    HtmlCount{u"in<b>side</b>out", 3},
    HtmlCount{u"<p class=\"x\" data-a='1'>one two</p>", 2},
    HtmlCount{u"", 0},
    HtmlCount{u"<p></p><br/><hr>", 0},
    // A "<" without a later ">", and "<>", are text. The HTML is read as the
    // editor reads it first: a tag left unfinished at the end is none of the
    // text, and a "<" that is text stands apart from the tag after it.
    HtmlCount{u"a < b", 3},
    HtmlCount{u"a <b", 1},
    HtmlCount{u"a<>b", 1},
    HtmlCount{u"<<b>x", 2},
    HtmlCount{u"a < b and c > d", 7},
    // What the editor leaves out of a file from elsewhere is no word of it;
    // a title left open hides nothing after it, in the editor or here; and
    // a code block holds no formatting, which would part its words.
    HtmlCount{u"<p>one</p><!-- two --><noscript>three</noscript><template>four</template><p>five</p>", 2},
    HtmlCount{u"<p>one</p><title>two <p>three</p>", 3},
    HtmlCount{u"<pre>\u2014<i>The Fairie Queen</i>.</pre>", 3},
    HtmlCount{u"<pre><code>wo<b>rd</b></code></pre><p>wo<b>rd</b></p>", 3},
    // Only the space, the line feed and the tab separate, as whole characters.
    HtmlCount{u"one\r\ntwo", 1},
    HtmlCount{u"one\ntwo", 2},
    HtmlCount{u"one\ttwo", 2},
    HtmlCount{u"one\rtwo", 1},
    HtmlCount{u"one\u00A0two\u2003three", 1},
    HtmlCount{u"  one   two  \n", 2},
    HtmlCount{u"caf\u00E9 na\u0308ive \U0001F600", 3},
    // A space carrying a combining mark or a joiner is part of a character.
    HtmlCount{u"one \u0301two", 1},
    HtmlCount{u"one<br>\u0301two", 1},
    HtmlCount{u"one \u200Dtwo", 1},
    HtmlCount{u"one\u0600 two", 1},
    // Line feeds and tabs stand alone even before a combining mark.
    HtmlCount{u"one\n\u0301two", 2},
    HtmlCount{u"one\t\u0301two", 2}));

// A formula counts as its source, once: "E = mc^2" is three words, not the
// MathML, the source and the typeset glyphs together.
TEST(WordCountOfFormula, CountsTheSourceOnce)
{
    EXPECT_EQ(countWordsInHTML(EditorFormula::einstein()), 3);
    EXPECT_EQ(countWordsInHTML("<p>One two</p>" + EditorFormula::einstein() + "<p>three</p>"), 6);
    EXPECT_EQ(countWordsInHTML(EditorFormula::escaped()), 5);
    EXPECT_EQ(countWordsInHTML(EditorFormula::einstein() + EditorFormula::escaped()), 8);
}

TEST(SplitWords, GivesThePiecesBetweenSeparators)
{
    EXPECT_EQ(splitWords(u" one\ttwo\r\nthree  four\n"), (QStringList{"one", "two\r\nthree", "four"}));
    EXPECT_TRUE(splitWords(u" \n\t ").isEmpty());
    EXPECT_EQ(splitWords(u"solo"), QStringList{"solo"});
}

TEST(SplitWords, AgreesWithGraphemeClusters)
{
    // Texts where code units and characters differ: marks, joiners,
    // prepended marks, surrogate pairs (and lone halves), flags, CR LF.
    const QStringList texts = {
        QString::fromUtf16(u"a \u0300 b \u0903c \u0600 d\u0600 e"),
        QString::fromUtf16(u"\u0301 lead \u0301"),
        QString::fromUtf16(u"\U0001F469 \u200D\U0001F4BB \U0001F469\u200D\U0001F4BB x"),
        QString::fromUtf16(u"x \U0001F3FB y \U000E0100 z \U0001F1E9\U0001F1EA w"),
        QString::fromUtf16(u"\r\n\n\r \r\n \t\u0301\n\u0301 "),
        // Whether a mark joins the space before it never depends on text
        // further away (some Indic scripts are tailored that way in Qt).
        QString::fromUtf16(u"\r\n \u0D00N"),
        QString::fromUtf16(u"c\r\n \u0D00N \u0D15 \u0D4D\u0D15"),
        QString(QChar(0xD83D)) + " " + QChar(0xDE00) + " \u00E9",
        QString::fromUtf16(u"\u0915\u094D\u0937 \u0e01\u0e33 \uAC00\u11A8 \u1100 \u1161"),
    };
    for (const QString& text : texts)
        EXPECT_EQ(splitWords(text), wordsByGraphemes(text)) << text.toStdString();
}

}  // namespace
