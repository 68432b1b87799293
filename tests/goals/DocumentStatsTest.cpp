/*
 * Feeds short HTML snippets to the statistics and compares all six counts at once. The snippets
 * show how tags, entities, line breaks and joined Unicode characters are turned into text before
 * anything is counted. Reading time is tested apart, because it depends on the number of words
 * alone.
 */
#include "DocumentStats.h"
#include "EditorFormula.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* html;
    DocumentStats expected;
};

// Takes the counts in a fixed order, all of one type, so swapped arguments would compile
// unnoticed.
DocumentStats stats(qint64 words, qint64 characters, qint64 noSpaces, qint64 sentences, qint64 paragraphs,
                    qint64 minutes)
{
    DocumentStats s;
    s.words = words;
    s.characters = characters;
    s.charactersNoSpaces = noSpaces;
    s.sentences = sentences;
    s.paragraphs = paragraphs;
    s.readingMinutes = minutes;
    return s;
}

TEST(DocumentStats, CountsConvertedText)
{
    // In the two paragraphs, 12 and 11 characters plus 2 for the tags between them make 25, of
    // which 21 are not whitespace. A run of marks closes one sentence, so "Wait... what?" has two,
    // and so does "3.5 apples". A carriage return with its line feed is one character: 3 + 1 + 3 =
    // 7.
    const Case cases[] = {
        {"empty", "", stats(0, 0, 0, 0, 0, 0)},
        // The spaces and breaks that stand in for the first and last tags are
        // trimmed away; the ones between the paragraphs count.
        {"two paragraphs", "<p>Hello world.</p><p>Second one!</p>", stats(4, 25, 21, 2, 2, 1)},
        {"a tag inside a word splits it", "<p>un<strong>done</strong></p>", stats(2, 7, 6, 1, 1, 1)},
        {"upper-case and self-closing tags", "<P>a</P><BR/><br>b<Br />", stats(2, 5, 2, 1, 2, 1)},
        {"an ellipsis inside a sentence", "Wait... what?", stats(2, 13, 12, 2, 1, 1)},
        {"a decimal point ends a sentence", "3.5 apples", stats(2, 10, 9, 2, 1, 1)},
        {"a heading without a mark joins the next sentence", "<h1>Title</h1><p>Body text.</p>",
         stats(3, 17, 14, 1, 2, 1)},
        {"entities become characters", "a&nbsp;b&mdash;c&hellip;&#39;&quot;&lt;&gt;", stats(2, 10, 9, 1, 1, 1)},
        {"an escaped entity stays text", "&amp;lt;", stats(1, 4, 4, 1, 1, 1)},
        {"other entities stay as they are", "&copy;&#8212;", stats(1, 13, 13, 1, 1, 1)},
        {"a carriage return and line feed do not split a paragraph", "one\r\ntwo", stats(2, 7, 6, 1, 1, 1)},
        {"no-break spaces and ideographic spaces are whitespace", "a\u00a0b\u3000c", stats(3, 5, 3, 1, 1, 1)},
        {"a family emoji is one character", "\U0001F468\u200D\U0001F469\u200D\U0001F467", stats(1, 1, 1, 1, 1, 1)},
        {"a letter with a combining accent is one character", "e\u0301!", stats(1, 2, 2, 1, 1, 1)},
        {"marks alone make no sentence", "?!. \n", stats(1, 3, 3, 0, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentStats(QString::fromUtf8(c.html)), c.expected) << c.name;
    // A formula is its source, once: "E = mc^2" is three words and eight characters.
    EXPECT_EQ(DocumentStats(EditorFormula::einstein()), stats(3, 8, 6, 1, 1, 1));
}

TEST(DocumentStats, ReadsTwoHundredWordsAMinuteRoundedUp)
{
    // 200 words still fit into one minute; the 201st starts the second.
    for (const auto& [words, minutes] : {std::pair{1, 1}, {200, 1}, {201, 2}, {1000, 5}}) {
        const QString text = QStringList(words, QStringLiteral("w")).join(u' ');
        EXPECT_EQ(DocumentStats(text).readingMinutes, minutes) << words;
    }
}

}  // namespace
