/*
 * Checks the parts of transcription that need no audio and no engine: turning segments into HTML
 * paragraphs, telling speech from silence, error messages, and choosing and sorting languages.
 * Each test calls a function with fixed input and compares the result, and the paragraph rules run
 * as a table of named cases. Only the sorting test touches shared state, the default locale, and
 * it puts that back.
 */
#include "AudioTranscriber.h"
#include "TranscriptionLocales.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using AudioTranscriber::Segment;
using AudioTranscriber::TranscriptionError;

struct ParagraphCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Each segment is its text, then its start and end in seconds.
    QList<Segment> segments;
    QString html;
};

class Paragraphs : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(Paragraphs, FollowPausesAfterSentences)
{
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(AudioTranscriber::html(GetParam().segments).toStdString(), GetParam().html.toStdString());
}

// A paragraph starts when the text before ends a sentence and the pause is longer than 2 s: 3.5 -
// 1 = 2.5 splits, 3.0 - 1 = 2 does not. A closing quote after the full stop hides the sentence
// end, even with a pause of 8 s. Blank segments are dropped and don't shorten the pause: "Two" is
// measured from 1, not from 2.9, which would leave only 0.6 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, Paragraphs,
    ::testing::Values(
        ParagraphCase{"pauseAfterSentence", {{"Hello there.", 0, 1}, {"Next part", 3.5, 4}}, "<p>Hello there.</p><p>Next part</p>"},
        ParagraphCase{"gapOfExactlyTwo", {{"Hello there.", 0, 1}, {"Next part", 3.0, 4}}, "<p>Hello there. Next part</p>"},
        ParagraphCase{"noSentenceEnd", {{"Wait", 0, 1}, {"then", 5, 6}}, "<p>Wait then</p>"},
        ParagraphCase{"closingQuote", {{"He said \"stop.\"", 0, 1}, {"Then", 9, 10}}, "<p>He said \"stop.\" Then</p>"},
        ParagraphCase{"ellipsisAndQuestion", {{"So\u2026", 0, 1}, {"Why?", 4, 5}, {"Yes!", 8, 9}, {"ok", 12, 13}},
                      "<p>So\u2026</p><p>Why?</p><p>Yes!</p><p>ok</p>"},
        ParagraphCase{"escaped", {{"a < b & c", 0, 1}}, "<p>a &lt; b &amp; c</p>"},
        ParagraphCase{"blankSegmentKeepsTheGap", {{"One.", 0, 1}, {"  ", 2.5, 2.9}, {"Two", 3.5, 4}}, "<p>One.</p><p>Two</p>"},
        ParagraphCase{"lineBreakOnly", {{"\n", 0, 1}}, ""},
        ParagraphCase{"lineBreakKeepsTheGap", {{"One.", 0, 1}, {"\n", 2.5, 2.9}, {"Two", 3.5, 4}}, "<p>One.</p><p>Two</p>"},
        ParagraphCase{"lowerCaseWithoutPunctuation", {{"and mister john", 0, 2}, {"he was not", 6, 8}}, "<p>and mister john he was not</p>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranscriptionSpeech, OnlySpacesAndTabsAreNoSpeech)
{
    EXPECT_FALSE(AudioTranscriber::holdsSpeech({}));
    EXPECT_FALSE(AudioTranscriber::holdsSpeech({{"  \t", 0, 1}, {" ", 1, 2}}));
    // Such a transcript counts as speech and yet gives empty HTML, as the lineBreakOnly case above
    // shows.
    EXPECT_TRUE(AudioTranscriber::holdsSpeech({{"\n", 0, 1}})) << "a line break passes the test";
}

TEST(TranscriptionErrors, Messages)
{
    using Kind = TranscriptionError::Kind;
    EXPECT_EQ(TranscriptionError::tooLong().message(), "This recording is longer than 2 hours. Split it into shorter files.");
    EXPECT_EQ(TranscriptionError::of(Kind::UnreadableAudio).message(), "This audio file can't be read.");
    EXPECT_EQ(TranscriptionError::of(Kind::UnsupportedLanguage).message(),
              "Speech recognition isn't available for this language on this computer.");
    EXPECT_EQ(TranscriptionError::of(Kind::NotAuthorized).message(),
              "Tarnwicket isn't allowed to use speech recognition. You can allow it in your desktop's settings.");
    EXPECT_EQ(TranscriptionError::of(Kind::NoSpeech).message(), "No speech was detected in this recording.");
}

TEST(TranscriptionLocales, DefaultLocale)
{
    using AudioTranscriber::defaultLocale;
    // Arguments are the available languages, the user's preferred ones and the user's region.
    // There is no German for CH or FR here, so the usual region of the language decides.
    EXPECT_EQ(defaultLocale({"de-DE", "de-AT", "en-US"}, {"de-CH"}, "FR"), "de-DE") << "the likely region of German";
    EXPECT_EQ(defaultLocale({"de-DE", "de-AT", "en-US"}, {"de-CH"}, "AT"), "de-AT") << "the user's region first";
    // No French and no en-US to fall back on, so the first available language is taken.
    EXPECT_EQ(defaultLocale({"de-DE", "en-GB"}, {"fr-FR"}, "FR"), "de-DE");
    // With en-US available it wins over the first entry, although the user asked for French.
    EXPECT_EQ(defaultLocale({"de-DE", "en-GB", "en-US"}, {"fr-FR"}, "FR"), "en-US");
    EXPECT_EQ(defaultLocale({"en-GB", "en-US"}, {"en_GB"}, ""), "en-GB") << "an exact match in either spelling";
    EXPECT_EQ(defaultLocale({"pt-BR"}, {"pt-PT"}, "DE"), "pt-BR") << "the language anywhere";
    // With nothing available there is no default, even for a preferred en-US.
    EXPECT_EQ(defaultLocale({}, {"en-US"}, "US"), std::nullopt);
}

TEST(TranscriptionLocales, SortedByDisplayNameIgnoringCase)
{
    // Keeps the current default, since display names, and so the order, follow it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(AudioTranscriber::displayName("en-US"), "English (United States)");
    // English, French, German; "english" in lower case sorts the same way.
    EXPECT_EQ(AudioTranscriber::sortedByDisplayName({"fr-FR", "de-DE", "en-US"}), QStringList({"en-US", "fr-FR", "de-DE"}));
    QLocale::setDefault(previous);
}

}  // namespace
