#include "EditorFormula.h"
#include "Graphemes.h"
#include "TextHelpers.h"

#include <gtest/gtest.h>

using namespace DocumentActions;

namespace {

// A sentence of exactly `length` characters: capitalised words, a full stop.
QString sentence(qsizetype length)
{
    QString text = QStringLiteral("Word");
    while (text.size() < length - 1)
        text += QStringLiteral(" word");
    text.truncate(length - 1);
    if (text.endsWith(u' '))
        text[text.size() - 1] = u'x';
    return text + u'.';
}

QString repeated(const QString& piece, qsizetype times)
{
    return piece.repeated(times);
}

TEST(PlainText, DecodesTheFourReferencesInOrderAndCollapsesBlanks)
{
    EXPECT_EQ(plainText("<p>Tom&nbsp;&amp;&nbsp;Jerry</p>", true), "Tom & Jerry");
    // "&amp;" is decoded first, so an escaped "&lt;" comes out as "<".
    EXPECT_EQ(plainText("a &amp;lt; b &amp;gt; c &quot;", true), "a < b > c &quot;");
    EXPECT_EQ(plainText("<p>one</p>\n\n<p>two\t\tthree</p>", true), "one two three");
    EXPECT_EQ(plainText("<p>one</p>\n\n<p>two\t\tthree</p>", false), "one \n\n two three");
    EXPECT_EQ(plainText(" \n<br> ", false), "");
}

TEST(Paragraphs, EndAtBlockClosersAndLineBreaks)
{
    EXPECT_EQ(paragraphs("<h1>Title</h1><p>first line<br>second line</p>"),
              (QStringList{"Title", "first line", "second line"}));
    EXPECT_EQ(paragraphs("<UL><LI>a</LI><li> b </li></ul><table><tr><td>c</td><td>d</td></tr></table><BR/>"),
              (QStringList{"a", "b", "c d"}));
    EXPECT_EQ(paragraphs("<blockquote>q</blockquote><div>d</div><pre>p</pre><h6>h</h6><br />"),
              (QStringList{"q", "d", "p", "h"}));
    // Blanks are trimmed, empty blocks dropped; a CR LF pair does not split.
    EXPECT_EQ(paragraphs("<p>\u00A0</p><p>\tone\u00A0</p><p></p><p>a\r\nb</p>"), (QStringList{"one", "a\r\nb"}));
    EXPECT_TRUE(paragraphs("").isEmpty());
}

struct TitleCase {
    const char* name;
    QString html;
    std::optional<QString> title;
};

class TitleFromHTML : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleFromHTML, WithMaxLength50)
{
    EXPECT_EQ(titleFromHTML(GetParam().html, 50), GetParam().title);
}

const QString thirty = repeated("a", 30);
const QString twenty = repeated("b", 20);

INSTANTIATE_TEST_SUITE_P(Cases, TitleFromHTML, ::testing::Values(
    TitleCase{"CutAtLastSpaceInSecondHalf", "<p>" + thirty + " " + repeated("c", 29) + "</p>", thirty},
    TitleCase{"HardCutWhenSpaceInFirstHalf", "<p>" + twenty + " " + repeated("d", 39) + "</p>",
              twenty + " " + repeated("d", 29)},
    TitleCase{"HardCutThenTrimmed", "<p>" + twenty + " " + repeated("e", 28) + "!? tail</p>", twenty + " " + repeated("e", 28)},
    TitleCase{"ExactlyFiftyKept", "<p>" + repeated("f", 50) + "</p>", repeated("f", 50)},
    TitleCase{"FullStopTrimmed", "<p>The storm.</p><p>Next</p>", "The storm"},
    TitleCase{"LeadingDashAndBlankTrimmed", "<p>- Dialogue \u2014 first\u2026</p>", "Dialogue \u2014 first"},
    TitleCase{"WhiteSpaceCollapsed", "<h2>  Chapter\u00A0\u00A0One </h2>", "Chapter One"},
    TitleCase{"FirstBlockOnly", "<p>one<br>two</p>", "one"},
    TitleCase{"NotSanitised", "<p>Act 1: a/b</p>", "Act 1: a/b"},
    TitleCase{"OnlyTrimmedPunctuation", "<p>... -- !?</p><p>Later</p>", std::nullopt},
    TitleCase{"OnlyFileNameForbiddenCharacters", "<p>/// ** |</p>", std::nullopt},
    TitleCase{"ZeroWidthSpaceOnly", "<p>\u200B</p>", std::nullopt},
    TitleCase{"LeadingDotsOnly", "<p>\u2026.</p>", std::nullopt},
    TitleCase{"Empty", "<p></p><p> </p>", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TitleFromHTMLCharacters, CountsAndCutsWholeCharacters)
{
    // Sixty family emoji (several code points each) and no space: a hard cut
    // after fifty whole characters.
    const QString family = QString::fromUtf16(u"\U0001F469\u200D\U0001F467");
    const auto title = titleFromHTML("<p>" + repeated(family, 60) + "</p>", 50);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(*title, repeated(family, 50));
    EXPECT_EQ(Graphemes::count(*title), 50);
}

TEST(TitleFromHTMLLongText, TheFirstBlockDecidesHoweverLongTheSheet)
{
    const QString body = repeated("<p>" + repeated("word ", 80) + "</p>", 40);
    // The first non-empty block stands far into the text.
    EXPECT_EQ(titleFromHTML(repeated("<p> </p>", 300) + "<h1>Late title</h1>" + body, 50), "Late title");
    // A block end written inside an attribute ends no block.
    const QString padded = "<p>" + repeated("x", 600) + "<a title=\"</p>\">" + repeated("y", 600) + "</a></p>";
    EXPECT_EQ(titleFromHTML(padded + body, 50), titleFromHTML(padded, 50));
    EXPECT_EQ(titleFromHTML(padded + body, 50), repeated("x", 50));
    // An unusable first block gives no title, even with good text later.
    EXPECT_EQ(titleFromHTML(repeated("<p>...</p>", 1) + repeated("<p></p>", 200) + body, 50), std::nullopt);
}

TEST(TitleFromHTMLFirstBlock, EndsWhereTheGeneralReadingEndsIt)
{
    const QString family = QString::fromUtf16(u"\U0001F469\u200D\U0001F467");
    const struct {
        QString html;
        QString title;
    } cases[] = {
        // A long first block is read only as far as the title needs, never
        // cutting a character (here a pair of surrogates) in half.
        {"<p>" + repeated("a", 40) + repeated(family, 20) + "</p>", repeated("a", 40) + repeated(family, 10)},
        // The Kelvin sign folds to "k": this closes the quote.
        {QString::fromUtf16(u"<p>Chapter One</bloc\u212Aquote><p>Next</p>"), "Chapter One"},
        {"<p>First line<br" + repeated(" ", 70) + "/>second</p>", "First line"},
        // A carriage return and the line feed of a block end are one break.
        {"<p>one\r</p><p>two</p>", "one two"},
        {"<p>Tom &amp; Jerry</p>", "Tom & Jerry"},
        {"<p><b></b></p><p>Real</p>", "Real"},
        // A "<" in the text opens a tag up to the next ">".
        {"<p>x < y</p><p>z</p>", "x z"},
        {QString::fromUtf16(u"<p>\U0001F44D\U0001F3FD \u0915\u093F</p><p>Next</p>"),
         QString::fromUtf16(u"\U0001F44D\U0001F3FD \u0915\u093F")},
    };
    for (const auto& [html, title] : cases)
        EXPECT_EQ(titleFromHTML(html, 50), title) << html.toStdString();
}

TEST(SentenceSummary, KeepsShortTextUntouched)
{
    EXPECT_EQ(sentenceSummary("  Short text.  ", 280), "  Short text.  ");
    EXPECT_EQ(sentenceSummary(sentence(280), 280), sentence(280));
}

TEST(SentenceSummary, TakesTheLeadingSentencesThatFit)
{
    const QString first = sentence(100);
    EXPECT_EQ(sentenceSummary(first + " " + sentence(179) + " " + sentence(5), 280), first + " " + sentence(179));
    // A later short sentence is not taken once one did not fit.
    EXPECT_EQ(sentenceSummary(first + " " + sentence(180) + " " + sentence(5), 280), first);
}

TEST(SentenceSummary, CutsATooLongFirstSentenceAtASpace)
{
    // The last space within the first 280 characters follows a comma.
    const QString start = repeated("x", 270) + ", yyyyyy";
    const QString summary = sentenceSummary(start + repeated("z", 120) + ".", 280);
    EXPECT_EQ(summary, repeated("x", 270) + QChar(0x2026));

    const QString unbroken = repeated(QString::fromUtf16(u"\u00E9"), 400);
    EXPECT_EQ(sentenceSummary(unbroken, 280), repeated(QString::fromUtf16(u"\u00E9"), 280) + QChar(0x2026));
}

TEST(FirstParagraphSummary, SummarisesTheFirstParagraphWithText)
{
    const QString html = "<pre>code</pre><p> </p><p>&nbsp;</p><P class=\"lead\">First <b>bold</b>\ntext.</P><p>Second.</p>";
    EXPECT_EQ(firstParagraphSummary(html, 280), "First bold text.");
    EXPECT_EQ(firstParagraphSummary("<p>" + sentence(100) + " " + sentence(200) + "</p>", 280), sentence(100));
    EXPECT_EQ(firstParagraphSummary("<h1>Heading</h1><pre>p</pre><div>text</div>", 280), std::nullopt);
    EXPECT_EQ(firstParagraphSummary("", 280), std::nullopt);
}

TEST(PreviewBlocks, KeepFifteenHundredCharactersInAll)
{
    const QString html = "<p>" + repeated("a", 1000) + "</p><p>" + repeated("b", 800) + "</p><p>" + repeated("c", 300) + "</p>";
    EXPECT_EQ(previewBlocksOf(html), (QStringList{repeated("a", 1000), repeated("b", 500)}));

    EXPECT_EQ(previewBlocksOf("<p>" + repeated("a", 1500) + "</p><p>more</p>"), QStringList{repeated("a", 1500)});
    EXPECT_TRUE(previewBlocksOf("<p> </p>").isEmpty());

    // Characters, not code units: 1,499 emoji leave room for one letter.
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    EXPECT_EQ(previewBlocksOf("<p>" + repeated(emoji, 1499) + "</p><p>xyz</p>"),
              (QStringList{repeated(emoji, 1499), "x"}));
}

// The first paragraph of a sheet holding the writer's private markup, as the
// editor writes it today and wrote it before, and as the importers write it.
// Whatever reads the sheet as a name or a preview sees the paragraph's own
// words: a comment's text and an annotation's note stay private.
TEST(PrivateMarkup, TitlesPreviewsAndSummariesHoldOnlyTheWritersOwnWords)
{
    const struct {
        const char* shape;
        QString firstParagraph;
    } cases[] = {
        {"editor comment", "<p>The <span data-comment=\"\">check the date </span>harbour at dawn.</p>"},
        {"older editor comment",
         "<p>The <span data-type=\"comment\" class=\"comment\">check the date </span>harbour at dawn.</p>"},
        {"imported comment", "<p>The <span data-comment>check <b>the</b> date </span>harbour at dawn.</p>"},
        {"comment before the text", "<p><span data-comment=\"\">Rewrite this</span>The harbour at dawn.</p>"},
        {"comment running over a line break",
         "<p><span data-comment=\"\">first note<br>second note</span>The harbour at dawn.</p>"},
        {"long comment running over a line break",
         "<p><span data-comment=\"\">" + repeated("note ", 120) + "<br>second note</span>The harbour at dawn.</p>"},
        {"editor annotation", "<p>The <span data-annotation=\"a quay > a pier\">harbour</span> at dawn.</p>"},
        {"older editor annotation",
         "<p>The <span class=\"annotation\" data-note=\"a quay > a pier\" title=\"a quay > a pier\">harbour</span> at "
         "dawn.</p>"},
        {"imported annotation", "<p>The <span data-annotation=\"a quay &gt; a pier\">harbour</span> at dawn.</p>"},
    };
    const std::string words = "The harbour at dawn.";
    const QString rest = "<p>" + repeated("Then the boats came in one by one. ", 40) + "</p>";
    for (const auto& c : cases) {
        // A short sheet is read whole; in a long one only the start is read.
        for (const QString& html : {c.firstParagraph + "<p>Next.</p>", c.firstParagraph + repeated(rest, 200)}) {
            SCOPED_TRACE(std::string(c.shape) + (html.size() > 1000 ? " (long sheet)" : ""));
            EXPECT_EQ(titleFromHTML(html, 50).value_or("(none)").toStdString(), "The harbour at dawn");
            EXPECT_EQ(previewBlocksOf(html).value(0).toStdString(), words);
            EXPECT_EQ(firstParagraphSummary(html, 280).value_or("(none)").toStdString(), words);
        }
    }
}

// A sheet that starts with a formula: its title, its preview and its text
// for search hold the formula once, as the writer typed it.
TEST(Formulas, TitlesPreviewsAndSearchTextHoldTheSourceOnce)
{
    const struct {
        const char* shape;
        QString formula;
        std::string source;
    } cases[] = {
        {"formula", EditorFormula::einstein(), "E = mc^2"},
        {"formula with escaped characters", EditorFormula::escaped(), "a<b & \"c\" > d"},
    };
    const QString rest = "<p>" + repeated("Then the boats came in one by one. ", 40) + "</p>";
    for (const auto& c : cases) {
        for (const QString& html : {c.formula + "<p>Next.</p>", c.formula + repeated(rest, 200)}) {
            SCOPED_TRACE(std::string(c.shape) + (html.size() > 10000 ? " (long sheet)" : ""));
            EXPECT_EQ(titleFromHTML(html, 50).value_or("(none)").toStdString(), c.source);
            EXPECT_EQ(previewBlocksOf(html).value(0).toStdString(), c.source);
            EXPECT_EQ(paragraphs(html).value(0).toStdString(), c.source);
        }
        EXPECT_EQ(plainText(c.formula + "<p>Next.</p>", true).toStdString(), c.source + " Next.");
        // Between paragraphs it is a paragraph of its own.
        EXPECT_EQ(paragraphs("<p>Before.</p>" + c.formula + "<p>After.</p>"),
                  QStringList({"Before.", QString::fromStdString(c.source), "After."}));
    }
}

TEST(PreviewText, SplitsTheFirstBlockFromTheRest)
{
    EXPECT_EQ(previewTextOf({}, 200).first, "");
    EXPECT_EQ(previewTextOf({}, 200).rest, "");
    EXPECT_EQ(previewTextOf({"only"}, 200).first, "only");
    EXPECT_EQ(previewTextOf({"only"}, 200).rest, "");
    const PreviewText text = previewTextOf({"one", "two", repeated("t", 300)}, 200);
    EXPECT_EQ(text.first, "one");
    EXPECT_EQ(text.rest, "two " + repeated("t", 196));
}

// The span around a match, found with one finder for both sides (or none),
// ends where stepping each way on its own ends: in plain text, among
// punctuation that stands alone, and where characters take several units
// (marks, joined emoji, flags, Hangul syllables, a carriage return and line
// feed), near the ends of the text and far from them, with clusters long
// enough that the first window is too narrow.
TEST(Graphemes, AroundEndsWhereSteppingEachWayEnds)
{
    const QString family = QString::fromUtf16(u"\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString flag = QString::fromUtf16(u"\U0001F1EB\U0001F1F7");
    const QString marked = QString::fromUtf16(u"e\u0301\u0323");
    const QString hangul = QString::fromUtf16(u"\u1100\u1161\u11A8");
    const QString heavy = u"a"_qs + QString(40, QChar(0x0301));
    const struct {
        const char* name;
        QString before;
        QString match;
        QString after;
    } cases[] = {
        {"plain text", repeated("word ", 30), "harbour", repeated(" word", 30)},
        {"plain and short", "a ", "harbour", " b"},
        {"at the very start", "", "harbour", repeated(" word", 30)},
        {"at the very end", repeated("word ", 30), "harbour", ""},
        {"one unit from either end", "x", "harbour", "y"},
        {"quotes and dashes", repeated(QString::fromUtf16(u"\u201Cw\u201D \u2014 "), 20), "harbour",
         repeated(QString::fromUtf16(u" \u2018w\u2019 \u2026"), 20)},
        {"marks", repeated(marked + " ", 40), "harbour", repeated(" " + marked, 40)},
        {"joined emoji", repeated(family, 70), "harbour", repeated(family, 70)},
        {"flags", repeated(flag, 70), "harbour", repeated(flag, 70)},
        {"Hangul", repeated(hangul, 70), "harbour", repeated(hangul, 70)},
        {"line breaks", repeated("a\r\n", 70), "harbour", repeated("\r\nb", 70)},
        {"clusters wider than the first window", repeated(heavy, 70), "harbour", repeated(heavy, 70)},
        {"plain, then marks far off", repeated(marked, 30) + repeated("w", 58), "harbour",
         repeated("w", 58) + repeated(marked, 30)},
        {"an empty match in plain text", repeated("word ", 30), "", repeated(" word", 30)},
        {"an empty match among marks", repeated(marked, 80), "", repeated(marked, 80)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString text = test.before + test.match + test.after;
        const qsizetype start = test.before.size();
        const qsizetype end = start + test.match.size();
        for (const qsizetype n : {0, 1, 2, 60, 120}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(Graphemes::around(text, {start, end}, n),
                      (Graphemes::Span{Graphemes::backward(text, start, n), Graphemes::forward(text, end, n)}));
        }
    }
}

}  // namespace
