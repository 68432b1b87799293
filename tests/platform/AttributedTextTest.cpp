/*
 * Checks a text that keeps its characters in one string and its attributes in runs laid over it.
 * Most tests start from the same three-run sample, edit it, and compare the run ranges, since
 * every edit has to leave neighbouring runs with equal attributes joined. Ranges are a start and a
 * length, count from zero and are clipped to the text.
 */
#include "AttributedText.h"

#include <gtest/gtest.h>

namespace {

TextAttributes bold()
{
    TextAttributes attributes;
    attributes.font = TextFont{QStringLiteral("Times"), 12.0, true, false};
    return attributes;
}

TextAttributes linked(const QString& address)
{
    TextAttributes attributes;
    attributes.link = address;
    return attributes;
}

// "plain " + "bold" + " tail", three runs.
AttributedText sample()
{
    AttributedText text(QStringLiteral("plain "));
    text.append(u"bold", bold());
    text.append(u" tail", TextAttributes{});
    return text;
}

// Reduces the runs to their ranges, so that a test can compare how the text is divided without
// spelling out the attributes.
QList<TextRange> runRanges(const AttributedText& text)
{
    QList<TextRange> ranges;
    for (const auto& run : text.runs())
        ranges.append(run.range);
    return ranges;
}

TEST(AttributedText, AppendJoinsEqualNeighboursButNeverTwoAttachments)
{
    AttributedText text(QStringLiteral("a"));
    text.append(u"b", TextAttributes{});
    EXPECT_EQ(text.runs().size(), 1);

    TextAttributes first;
    first.attachment = std::make_shared<const TextAttachment>(TextAttachment{QByteArray("x"), "a.png"});
    TextAttributes second;
    // A separate object with the same bytes and name as the first. The two characters still keep
    // their own runs, {2, 1} and {3, 1}, while "a" and "b" before them share {0, 2}.
    second.attachment = std::make_shared<const TextAttachment>(TextAttachment{QByteArray("x"), "a.png"});
    text.append(QString(AttributedText::attachmentCharacter), first);
    text.append(QString(AttributedText::attachmentCharacter), second);
    EXPECT_EQ(runRanges(text), (QList<TextRange>{{0, 2}, {2, 1}, {3, 1}}));
}

TEST(AttributedText, SubstringClipsRunsAndCountsFromZero)
{
    // Characters 4 to 8 take the last two of the plain run and the first three of the bold one.
    // The runs are then counted from the start of the part, giving {0, 2} and {2, 3}.
    const AttributedText part = sample().substring({4, 5});
    EXPECT_EQ(part.string(), "n bol");
    EXPECT_EQ(runRanges(part), (QList<TextRange>{{0, 2}, {2, 3}}));
    EXPECT_TRUE(part.attributesAt(2).font->bold);

    EXPECT_EQ(sample().substring({8, 100}).string(), "ld tail");
    // This range ends at -2, before the text begins. It gives nothing, and is not moved up to
    // start at 0.
    EXPECT_TRUE(sample().substring({-5, 3}).isEmpty());
    EXPECT_EQ(sample().attributesAt(99), TextAttributes{});
}

TEST(AttributedText, InsertSplitsTheRunAndJoinsEqualEdges)
{
    AttributedText text = sample();
    // Position 8 lies inside the bold run {6, 4}. The inserted text is bold too, so both halves
    // and the insertion join into {6, 6}, and the tail moves from 10 to 12.
    text.insert(8, AttributedText(QStringLiteral("XX"), bold()));
    EXPECT_EQ(text.string(), "plain boXXld tail");
    EXPECT_EQ(runRanges(text), (QList<TextRange>{{0, 6}, {6, 6}, {12, 5}}));

    text.insert(0, AttributedText(QStringLiteral(">"), linked("u")));
    // The tail has default attributes and so has "<", so the last run grows from {13, 5} to {13,
    // 6}. The linked ">" at the front stays a run of its own.
    text.insert(text.length(), AttributedText(QStringLiteral("<")));
    EXPECT_EQ(text.string(), ">plain boXXld tail<");
    EXPECT_EQ(runRanges(text), (QList<TextRange>{{0, 1}, {1, 6}, {7, 6}, {13, 6}}));
}

TEST(AttributedText, RemoveAndReplaceKeepTheRunsConsistent)
{
    AttributedText text = sample();
    text.remove({4, 6});  // "n bold" goes: the plain text around it joins
    EXPECT_EQ(text.string(), "plai tail");
    EXPECT_EQ(runRanges(text), (QList<TextRange>{{0, 9}}));

    text = sample();
    // Four characters give way to six, so the run after them starts at 12 instead of 10.
    text.replace({6, 4}, AttributedText(QStringLiteral("[note]"), linked("scrivcmt://A")));
    EXPECT_EQ(text.string(), "plain [note] tail");
    EXPECT_EQ(text.attributesAt(6).link, "scrivcmt://A");
    EXPECT_EQ(runRanges(text), (QList<TextRange>{{0, 6}, {6, 6}, {12, 5}}));

    text.remove({10, 1000});  // beyond the end: clipped
    EXPECT_EQ(text.string(), "plain [not");
}

TEST(AttributedText, SettingAnAttributeSplitsRunsAndSettingItBackJoinsThem)
{
    AttributedText text(QStringLiteral("one two three"));
    text.setAttribute({4, 3}, &TextAttributes::twComment, true);
    EXPECT_EQ(runRanges(text), (QList<TextRange>{{0, 4}, {4, 3}, {7, 6}}));
    EXPECT_TRUE(text.attributesAt(5).twComment);

    // False is the default value, so all three runs are equal again and must become one.
    text.setAttribute({4, 3}, &TextAttributes::twComment, false);
    EXPECT_EQ(runRanges(text), (QList<TextRange>{{0, 13}}));

    // Other attributes of the range stay as they were.
    text = sample();
    // The range spans all three runs, and each must keep its own font while it takes the note.
    text.setAttribute({0, text.length()}, &TextAttributes::twAnnotation, std::optional<QString>("a note"));
    EXPECT_TRUE(text.attributesAt(7).font->bold);
    EXPECT_EQ(text.attributesAt(0).twAnnotation, "a note");
}

TEST(AttributedText, EnumeratingOneAttributeJoinsRunsThatShareItsValue)
{
    AttributedText text(QStringLiteral("ab"), linked("x"));
    // Same link as "ab" but with an underline, so these are two runs that agree in the one
    // attribute enumerated below.
    text.append(u"cd", [] {
        TextAttributes attributes = linked("x");
        attributes.underlineStyle = 1;
        return attributes;
    }());
    text.append(u"ef", TextAttributes{});

    QList<std::pair<QString, TextRange>> seen;
    // The range covers "bcde". "b" and "cd" share a link and are reported once as {1, 3}, clipped
    // at the front; "e" has no link but is still reported, with an empty value.
    text.enumerateAttribute<QString>({1, 4}, &TextAttributes::link,
        [&](const QString& link, TextRange range) { seen.append({link, range}); });
    EXPECT_EQ(seen, (QList<std::pair<QString, TextRange>>{{"x", {1, 3}}, {"", {4, 1}}}));
}

TEST(AttributedText, ParagraphRangesExcludeTheirSeparators)
{
    struct Case {
        QString text;
        QList<TextRange> paragraphs;
    };
    // A separator at the end opens no further paragraph, while two in a row enclose an empty one:
    // {2, 0} in "a\n\nb". "\r\n" counts as a single separator, so "cd" starts at 4.
    const Case cases[] = {
        {"", {}},
        {"a", {{0, 1}}},
        {"a\n", {{0, 1}}},
        {"a\n\nb", {{0, 1}, {2, 0}, {3, 1}}},
        {"ab\r\ncd", {{0, 2}, {4, 2}}},
        {"a\rb", {{0, 1}, {2, 1}}},
        {QStringLiteral("a\u2029b"), {{0, 1}, {2, 1}}},
        {QStringLiteral("a\u2028b"), {{0, 3}}},  // a line separator stays inside
        {"\n", {{0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttributedText(c.text).paragraphRanges(), c.paragraphs) << c.text.toStdString();
}

}  // namespace
