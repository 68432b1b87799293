/*
 * Holds the quick search of a sheet against a slow reference built from smaller functions: take
 * out the meta elements, make the whole plain text, find the query in it, then cut the snippet, or
 * the opening when nothing matched. The tests run tables of cases through searchSheetText, which
 * takes decoded text, or searchSheetFile, which takes the file's bytes, and compare what is shown.
 * No case writes out the result it expects, so the tests show that both ways agree, not which
 * words they agree on. A change to the reference's functions therefore moves the expected values
 * with it.
 */
#include "SearchQuery.h"
#include "SearchText.h"
#include "SheetAsRead.h"
#include "SheetMeta.h"
#include "StrictUtf8.h"

#include <QList>

#include <gtest/gtest.h>

namespace
{

// The name goes into the trace of a failure, so that a case can be found without counting rows.
// The file text is already decoded here; raw bytes, and what happens when they are not UTF-8, are
// left to the tables further down.
struct BodyCase {
    const char* name;
    QString fileText;
    QString query;
};

// The result is empty when times is zero or less, as the loop does not run then. The rows use it
// to push a match far into a text: 300 paragraphs of 37 units put quixotic behind 11100 units of
// markup and words.
QString repeated(const QString& text, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// What the quick way shows must equal the general way: plain text first,
// then the snippet of the query's first match in it, or its opening.
TEST(SearchTextTest, SheetTextEqualsTheGeneralWay)
{
    // This block spells the name's prefix in plain letters. The row with a meta element further on
    // uses capitals and a Kelvin sign, U+212A, which case folding turns into a small k, so whether
    // it counts as the same name depends on how names are compared. Both ways must decide alike.
    const QString metaBlock = u"<meta name=\"tarnwicket:id\" content=\"x\">"_qs;
    // Some rows depend on exact positions. In abababc the query ababc first matches at index 2; a
    // search that starts again where the c failed, at index 4, would pass it by and land on the
    // second word at index 8. With 1020 letters and a space in front, harbour wall covers units
    // 1021 to 1032, so changing the 1020 may move it off the boundary that row is about. U+FF21
    // read as a signed 16-bit number is -223, which a signed comparison takes for smaller than a
    // plain letter.
    const QList<BodyCase> cases{
        {"tags become spaces", u"<p>one<b>two</b></p><p>three</p>"_qs, u"two three"_qs},
        {"case folded", u"<p>The HARBOUR at dawn</p>"_qs, u"harbour"_qs},
        {"micro sign and mu", u"<p>5 \u00B5m wide</p>"_qs, u"5 \u039Cm"_qs},
        {"white space collapsed and trimmed", u"  \n<p>\t a \u00A0 b\r\n</p>  "_qs, u"a b"_qs},
        {"references decoded in order", u"<p>&amp;lt;x&amp;gt; &amp;amp; &amp;nbsp; &lt;&gt; &nbsp;y &copy;</p>"_qs,
         u"<x> &amp; &nbsp; <> y &copy;"_qs},
        {"a reference cut by a tag", u"<p>&am<i>p;lt; &amp;<i>lt;</p>"_qs, u"p;lt; & lt;"_qs},
        {"an empty pair is text", u"<p>a <> b</p>"_qs, u"a <> b"_qs},
        {"an unclosed tag is text", u"<p>a < b and c"_qs, u"< b and c"_qs},
        {"a tag inside a tag", u"<p>a<b<i>c</p>"_qs, u"a c"_qs},
        {"the meta block is skipped", metaBlock + u"<p>tarnwicket id</p>"_qs, u"tarnwicket"_qs},
        {"a meta element further on", u"<p>a</p><meta name=\"TARNWIC\u212AET:title\" content=\"b\"><p>c</p>"_qs,
         u"a c"_qs},
        {"a colon near the start", u":tarnwicket:"_qs, u"tarnwicket"_qs},
        {"first of several matches", u"<p>aaa aa aaaa</p>"_qs, u"aa a"_qs},
        {"overlapping prefix", u"<p>abababc ababc</p>"_qs, u"ababc"_qs},
        {"no match", u"<p>nothing here</p>"_qs, u"harbour"_qs},
        {"decomposed text", u"<p>cafe\u0301 noir</p>"_qs, u"caf\u00E9"_qs},
        {"decomposed query", u"<p>caf\u00E9 noir</p>"_qs, u"cafe\u0301"_qs},
        {"no match inside a character", u"<p>cafe\u0301</p>"_qs, u"fe"_qs},
        {"quotes and dashes", u"<p>\u201CNever\u201D \u2014 she said</p>"_qs, u"never\u201D \u2014"_qs},
        {"empty sheet", QString(), u"harbour"_qs},
        // Long runs of ordinary characters are copied several at a time.
        {"runs of every length", u"<p>abcdefg abcdefgh abcdefghi abcdefghijklmnopq<b>rstuvwxyz0123456</b>7</p>"_qs,
         u"pqrstu"_qs},
        {"a run up to the very end", u"abcdefghijklmnopqrstuvwxyz"_qs, u"xyz"_qs},
        {"a special character ninth", u"abcdefgh<i>ij</i>klmnopq&amp;rstuvwx\u00A0yz"_qs, u"hij"_qs},
        {"control and delete characters", u"abcdefgh\u007Fijklmnop\u0001qrst"_qs, u"ijk"_qs},
        {"units above 0x8000 in a run", u"abcdefg\uFF21hijklmnopqrstuvwxyz"_qs, u"hij"_qs},
        // The text is made only as far as the snippet or the opening needs.
        {"a match far into a long text", repeated(u"<p>Rain on the <i>roof</i> again.</p>"_qs, 300) + u"<p>quixotic</p>"_qs
             + repeated(u"<p>more rain</p>"_qs, 50), u"quixotic"_qs},
        {"a match across the first piece's end", repeated(u"x"_qs, 1020) + u" harbour wall"_qs, u"harbour wall"_qs},
        {"a long text without a match", repeated(u"<p>Rain on the roof again.</p>"_qs, 300), u"harbour"_qs},
        {"a decomposed letter after the snippet", u"<p>the harbour</p>"_qs + repeated(u"a"_qs, 60) + u"e\u0301"_qs,
         u"harbour"_qs},
        {"a decomposed letter far after the match", u"<p>the harbour</p>"_qs + repeated(u"b "_qs, 200) + u"cafe\u0301"_qs,
         u"harbour"_qs},
        {"a decomposed letter before the match", u"<p>cafe\u0301</p>"_qs + repeated(u"b "_qs, 200) + u"harbour"_qs,
         u"harbour"_qs},
        {"the anchor cut by a tag", u"<p>qui<b>xotic</b> ideas</p>"_qs, u"qui xotic"_qs},
        {"the anchor cut by a reference", u"<p>fish&amp;chips, fish &amp; chips</p>"_qs, u"fish & chips"_qs},
        {"a query of references only", u"<p>a &lt;&amp; b</p>"_qs, u"<&"_qs},
        {"the anchor inside a tag only", u"<p class=\"harbour\">boats</p>"_qs, u"harbour"_qs},
        {"a Kelvin sign for a K", u"<p>3 \u212Am walk</p>"_qs, u"3 km"_qs},
        {"a long s for an s", u"<p>the \u017Fea</p>"_qs, u"SEA"_qs},
        {"a long opening", repeated(u"<p>Rain on the roof again.</p>"_qs, 20), u"zz"_qs},
    };
    for (const BodyCase& bodyCase : cases) {
        SCOPED_TRACE(bodyCase.name);
        const SearchQuery query(bodyCase.query);
        // The reference text is made from the whole file text, however early the match stands, and
        // once for both values of the flag below.
        const QString text = searchPlainText(stripMetaTags(bodyCase.fileText));
        const std::optional<TextMatch> match = query.find(text);
        // The range belongs to match->text, the text the match carries, so the snippet is cut from
        // that and not from text. The opening is cut from text, as there is no match to ask then.
        const std::optional<QString> expectedSnippet =
            match ? std::optional(searchSnippet(match->text, match->range)) : std::nullopt;

        // Both values of the flag run for every case, so asking for an opening must not change the
        // snippet.
        for (const bool openingWanted : {false, true}) {
            SCOPED_TRACE(openingWanted ? "opening wanted" : "no opening wanted");
            const SheetText found = searchSheetText(query, bodyCase.fileText, openingWanted);
            // Wrapping the shown text in an optional keeps a missing snippet apart from an empty
            // one.
            EXPECT_EQ(found.snippet ? std::optional(found.snippet->shown()) : std::nullopt, expectedSnippet);
            // An opening is due only when it was asked for and nothing matched; otherwise it must
            // be empty. A null QString equals an empty one, so the two are not told apart here.
            EXPECT_EQ(found.opening.shown(), !match && openingWanted ? searchOpening(text) : QString());
        }
    }
}

// A sheet's file looked through in UTF-8 first must find what decoding it
// and making its text finds: the same snippet, the same opening, and nothing
// where the general way finds nothing. The cases are those where the bytes
// and the text differ: tags inside words, references, letters with another
// spelling in the same case fold, characters outside the plain ones, bytes
// that are not UTF-8, and matches at either end of the sixteen bytes looked
// at together.
TEST(SearchTextTest, SheetFileEqualsTheGeneralWay)
{
    // Used by the row with a byte order mark, which puts three bytes in front of a block that
    // would otherwise open the file.
    const QByteArray metaBlock = "<meta name=\"tarnwicket:id\" content=\"x\">";
    struct FileCase {
        const char* name;
        QByteArray file;
        QString query;
    };
    // A hex escape takes in every hex digit that follows, so a literal is split where the text
    // goes on with a letter from a to f, as after the long s before ea. The rows about sixteen
    // bytes count from the file's start: after 0123456789abcd the h is byte 14 and the word runs
    // over into the next block, with one letter more it is byte 15, the last of its block, and in
    // the row for the last bytes the word fills bytes 32 to 38, past two full blocks. Keep these
    // lengths when editing.
    const QList<FileCase> cases{
        {"a tag inside the word", "<p>qui<b>xotic</b> ideas</p>", u"quixotic"_qs},
        {"a tag inside the word, the query with a space", "<p>qui<b>xotic</b> ideas</p>", u"qui xotic"_qs},
        {"the word only in an attribute", "<p class=\"harbour\">boats</p>", u"harbour"_qs},
        {"an ampersand", "<p>R&amp;D</p>", u"R&D"_qs},
        {"the reference's letters", "<p>R&amp;D</p>", u"amp"_qs},
        {"angle brackets", "<p>&lt;b&gt; is bold</p>", u"<b>"_qs},
        {"a no-break space reference", "<p>two&nbsp;words</p>", u"two words"_qs},
        {"a no-break space character", "<p>two\xC2\xA0words</p>", u"two words"_qs},
        {"a line break inside the words", "<p>two\nwords</p>", u"two words"_qs},
        {"capitals in the text", "<p>THE HARBOUR WALL</p>", u"harbour"_qs},
        {"capitals in the query", "<p>the harbour wall</p>", u"HARBOUR"_qs},
        {"accented capitals in the text", "<p>un \xC3\x89T\xC3\x89 long</p>", u"\u00E9t\u00E9"_qs},
        {"accented capitals in the query", "<p>un \xC3\xA9t\xC3\xA9 long</p>", u"\u00C9T\u00C9"_qs},
        {"no accent in the query", "<p>un caf\xC3\xA9</p>", u"cafe"_qs},
        {"a long s for the first letter", "<p>the \xC5\xBF" "ea wall</p>", u"SEA"_qs},
        {"a long s for the second letter", "<p>a \x74\xC5\xBF" "ar</p>", u"tsar"_qs},
        {"a micro sign for a mu", "<p>5 \xC2\xB5m wide</p>", u"5 \u039Cm"_qs},
        {"a mu for a micro sign", "<p>5 \xCE\xBCm wide</p>", u"\u00B5m"_qs},
        {"a Kelvin sign for a K", "<p>3 \xE2\x84\xAAm walk</p>", u"3 km"_qs},
        {"a decomposed letter", "<p>cafe\xCC\x81 noir</p>", u"caf\u00E9"_qs},
        {"no match inside a decomposed letter", "<p>cafe\xCC\x81</p>", u"fe"_qs},
        {"quotes and dashes", "<p>\xE2\x80\x9CNever\xE2\x80\x9D \xE2\x80\x94 she said</p>", u"never\u201D"_qs},
        {"an emoji before the word", "<p>\xF0\x9F\x98\x80 the harbour</p>", u"harbour"_qs},
        {"Greek around the word", "<p>\xCE\xB1\xCE\xB2 harbour \xCE\xB3</p>", u"harbour"_qs},
        {"not UTF-8", "<p>the harbour \xFF\xFE</p>", u"harbour"_qs},
        {"a cut sequence at the end", "<p>the harbour</p>\xC3", u"harbour"_qs},
        {"a byte order mark", "\xEF\xBB\xBF" + metaBlock + "<p>the harbour</p>", u"harbour"_qs},
        {"the word in the meta block only", "<meta name=\"tarnwicket:title\" content=\"harbour\"><p>x</p>",
         u"harbour"_qs},
        {"a meta element inside the word",
         "<p>har<meta name=\"tarnwicket:title\" content=\"x\">bour</p>", u"harbour"_qs},
        {"a one-letter anchor", "<p>a b c</p>", u"a b"_qs},
        {"a query of references only", "<p>a &lt;&amp; b</p>", u"<&"_qs},
        {"the word at the very start", "harbour", u"harbour"_qs},
        {"the word in the last bytes", "0123456789abcdefghijklmnopqrstu harbour", u"harbour"_qs},
        {"the word across sixteen bytes", "0123456789abcdharbour and more text here", u"harbour"_qs},
        {"the first letter sixteenth", "0123456789abcdeharbour and more text here", u"harbour"_qs},
        {"a near miss", "<p>harbou harbor harbouR</p>", u"harbour"_qs},
        {"an accent after the bytes looked at together",
         "<p>0123456789abcdefghijklmnopqrstuvwxyz \xC3\xA9t\xC3\xA9</p>", u"\u00C9T\u00C9"_qs},
        {"empty file", "", u"harbour"_qs},
    };
    // Each file also behind a paragraph long enough that its bytes are
    // looked at sixteen at a time.
    for (const QByteArray& before : {QByteArray(), QByteArray("<p>Rain on the roof again, and again.</p>")}) {
        // The paragraph in front is 41 bytes long, so it also moves a case by nine places within
        // its sixteen: an h at byte 14 comes to byte 55, the eighth of its block.
        for (const FileCase& fileCase : cases) {
            SCOPED_TRACE(fileCase.name);
            SCOPED_TRACE(before.isEmpty() ? "alone" : "behind a paragraph");
            // What a case has at the very start stands in the middle once the paragraph goes
            // before it, so the byte order mark is also tried inside the text.
            const QByteArray file = before + fileCase.file;
            const SearchQuery query(fileCase.query);
            // A file that is not UTF-8 throughout decodes to nothing, which becomes an empty text
            // here. The row ending in FF FE therefore expects no snippet, although harbour stands
            // plainly in its bytes.
            const QString decoded = StrictUtf8::decode(file).value_or(QString());
            const QString text = searchPlainText(stripMetaTags(decoded));
            const std::optional<TextMatch> match = query.find(text);

            for (const bool openingWanted : {false, true}) {
                SCOPED_TRACE(openingWanted ? "opening wanted" : "no opening wanted");
                // Only the raw bytes and the query go in; the decoded text is used by the
                // reference alone.
                const SheetText found = searchSheetFile(query, file, openingWanted);
                EXPECT_EQ(found.snippet ? std::optional(found.snippet->shown()) : std::nullopt,
                          match ? std::optional(searchSnippet(match->text, match->range)) : std::nullopt);
                EXPECT_EQ(found.opening.shown(), !match && openingWanted ? searchOpening(text) : QString());
            }
        }
    }
}

// The bytes outside ASCII are read as the file is decoded wherever they
// stand among the bytes looked at together: a plain character passes, one
// that is not plain may start a match or hold the text otherwise, and bytes
// that are not UTF-8 leave the file without words, also where they stand
// far before the word, outside the part of the file read around it.
TEST(SearchTextTest, BytesOutsideAsciiReadAsTheFileIsDecoded)
{
    // The bytes are placed unchanged between a run of x and a space, so a shape may be a whole
    // character or a broken piece of one.
    struct Shape {
        const char* name;
        QByteArray bytes;
    };
    // Some shapes mark the edges of what the rows call plain: U+02FF, U+2010 and U+205E, with
    // U+205F following directly on the last. The final six are not well-formed UTF-8, so the whole
    // file is expected to hold no words, however far the searched word stands from them.
    const QList<Shape> shapes{
        {"an accented letter", "\xC3\xA9"},
        {"the last two-byte plain letter", "\xCB\xBF"},
        {"a long s", "\xC5\xBF"},
        {"a curly apostrophe", "\xE2\x80\x99"},
        {"the first plain punctuation", "\xE2\x80\x90"},
        {"the last plain punctuation", "\xE2\x81\x9E"},
        {"a combining accent", "\xCC\x81"},
        {"a zero-width space", "\xE2\x80\x8B"},
        {"a line separator", "\xE2\x80\xA8"},
        {"a medium mathematical space", "\xE2\x81\x9F"},
        {"a letter of three bytes", "\xE4\xB8\x80"},
        {"an emoji", "\xF0\x9F\x98\x80"},
        {"a lone continuation byte", "\x80"},
        {"a letter's first byte alone", "\xC3" "a"},
        {"punctuation cut short", "\xE2\x80" "a"},
        {"a continuation byte too many", "\xC3\xA9\xA9"},
        {"an overlong slash", "\xC0\xAF"},
        {"a byte never in UTF-8", "\xFF"},
    };
    const QByteArray metaBlock = "<meta name=\"tarnwicket:id\" content=\"x\">";
    // Each body is searched in two settings: behind the meta block alone, and inside a page whose
    // own head comes first.
    const QByteArray head = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>T</title></head>\n<body>\n";
    // Far enough that the part read around the word leaves the shape out.
    const QByteArray between = QByteArray("</p><p>Rain on the <em>roof</em>, caf\xC3\xA9 \xE2\x80\x9C" "again\xE2\x80\x9D.").repeated(40);
    // The three words stand in the body after 40 repeats of 52 bytes, 2080 in all, and nowhere
    // before them. A shape can therefore change the outcome only through what the search does with
    // bytes far from the match.
    const QList<QString> queries{u"harbour"_qs, u"\u00E9t\u00E9"_qs, u"tsar"_qs};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Moves the shape one byte at a time through two blocks of sixteen and two bytes more.
        // Behind the 39 bytes of the meta block and the three of the paragraph tag, offset 4 puts
        // a three-byte shape on bytes 46 to 48, across the start of a new block at 48.
        for (int offset = 0; offset < 34; ++offset) {
            SCOPED_TRACE(offset);
            const QByteArray body =
                "<p>" + QByteArray(offset, 'x') + shape.bytes + " " + between + " the harbour \xC3\xA9t\xC3\xA9 tsar</p>";
            for (const QByteArray& file : {metaBlock + body, head + body + "\n</body></html>"}) {
                const QString decoded = StrictUtf8::decode(file).value_or(QString());
                // Unlike in the two tests above, the text passes through SheetAsRead::forReaders,
                // after the meta elements are out and before the plain text is made: whole pages
                // with a head of their own are among the files here.
                const QString text = searchPlainText(SheetAsRead::forReaders(stripMetaTags(decoded)));
                for (const QString& queryText : queries) {
                    SCOPED_TRACE(queryText.toStdString());
                    const SearchQuery query(queryText);
                    const std::optional<TextMatch> match = query.find(text);
                    // No opening is asked for in this test, so only the snippet is compared.
                    const SheetText found = searchSheetFile(query, file, false);
                    EXPECT_EQ(found.snippet ? std::optional(found.snippet->shown()) : std::nullopt,
                              match ? std::optional(searchSnippet(match->text, match->range)) : std::nullopt);
                }
            }
        }
    }
}

// Far into a sheet, the text around the word is read from a little before
// it, wherever that falls: inside a word, a tag, a reference or a letter of
// more than one byte, the snippet is the one the whole text gives.
TEST(SearchTextTest, AWordFarInReadsTheSameWhereverItsReadingStarts)
{
    const QByteArray metaBlock = "<meta name=\"tarnwicket:id\" content=\"x\">";
    const QByteArray head = "<!DOCTYPE html>\n<html>\n<head><title>T</title></head>\n<body>\n";
    // Packs many awkward starting places close together: references, one of them an ampersand that
    // spells out a second reference, a two-byte and a three-byte character, and an attribute value
    // of 125 bytes with spaces in it. Twelve copies stand right before the word's own paragraph.
    const QByteArray dense = "<p>fish &amp; chips&nbsp;&lt;3 caf\xC3\xA9 \xE2\x80\x94 <em title=\"a b\">so</em> &amp;lt; x "
                             "<span title=\"" + QByteArray("a long aside on the roof ").repeated(5) + "\">z</span></p>";
    const QByteArray far = QByteArray("<p>Rain on the <em>roof</em> again, and the road went on.</p>").repeated(30);
    // Each further y moves the word one byte away from the dense part, and the place shortly
    // before it where the reading starts moves along, so a hundred neighbouring places are tried.
    // With pad at 0 no y stands before the harbour, so the query y the harbour has nothing to
    // match and both ways must say so.
    for (int pad = 0; pad < 100; ++pad) {
        SCOPED_TRACE(pad);
        const QByteArray body = far + dense.repeated(12) + "<p>" + QByteArray(pad, 'y') + " the harbour wall</p>" + far;
        for (const QByteArray& file : {metaBlock + body, head + body + "\n</body></html>"}) {
            const QString decoded = StrictUtf8::decode(file).value_or(QString());
            const QString text = searchPlainText(SheetAsRead::forReaders(stripMetaTags(decoded)));
            for (const QString& queryText : {u"harbour"_qs, u"y the harbour"_qs, u"&lt; x yy"_qs}) {
                SCOPED_TRACE(queryText.toStdString());
                const SearchQuery query(queryText);
                const std::optional<TextMatch> match = query.find(text);
                const std::optional<QString> expected =
                    match ? std::optional(searchSnippet(match->text, match->range)) : std::nullopt;
                // Bytes and decoded text have separate ways in, and each must give the snippet
                // that the reference gives.
                for (const SheetText& found :
                     {searchSheetFile(query, file, false), searchSheetText(query, decoded, false)}) {
                    EXPECT_EQ(found.snippet ? std::optional(found.snippet->shown()) : std::nullopt, expected);
                }
            }
        }
    }
}

// A sheet file, a whole page from another program or as the editor writes
// it, is searched in the words every reader reads in it, the same whether it
// is read only as far as its first match or its whole tree is built: nothing
// of a page's head, and references, quoted values, tables, comments and
// scripts before and after the match as the tree reads them.
TEST(SearchTextTest, SheetFilesFindWhatTheirTreesHold)
{
    const QByteArray metaBlock = "<meta name=\"tarnwicket:id\" content=\"x\">";
    // The title and the style rule both hold harbour, so a search that let any of the head through
    // would find the word there before the one in the body. The meta block stands inside the head
    // here and not at the file's start, which the trace in the loop relies on.
    const QByteArray head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>" + metaBlock
                            + "<meta charset=\"utf-8\">\n<title>Harbour Title</title>\n"
                              "<style>p.harbour { margin: 0 }</style>\n</head>\n<body class=\"page\">\n";
    const QByteArray tail = "\n</body>\n</html>\n";
    // A case gives the body only. The loop puts it into a page, into the same page behind a byte
    // order mark and, unless pagesOnly is set, behind the bare meta block. Rows that leave their
    // last paragraph open therefore run on into the page's closing tags.
    struct FileCase {
        const char* name;
        QByteArray body;
        QString query;
        // A sheet of the editor's whose bytes do not hold the query is not
        // read further: only references it never writes could make it.
        bool pagesOnly = false;
    };
    // About 200 bytes, against the 2440 of the block below: this one sets a second feature a short
    // way from the match, the other puts a long stretch between them.
    const QByteArray later = "<p>" + QByteArray("Rain on the roof again. ").repeated(8) + "</p>";
    const QByteArray far = QByteArray("<p>Rain on the <em>roof</em> again, and the road went on.</p>").repeated(40);
    // By HTML's rules the tree may read a body otherwise than its bytes run. Text directly in a
    // table is moved out in front of it, so harbour, written after the cell with wall, is read
    // before it. A greater-than sign in a quoted value does not end the tag, and numeric reference
    // 113 is the letter q. In the rows about the cut, six bytes repeat 400 times and twenty bytes
    // 100 times, so that a cut there can fall within a letter or a reference.
    const QList<FileCase> cases{
        {"the word in the body", "<p>the harbour wall</p>", u"harbour"_qs},
        {"the word across tags", "<p>the har<b>bour</b> wall</p>", u"har bour"_qs},
        {"the word in the head only", "<p>the sea wall</p>", u"harbour"_qs},
        {"the title's words before the body's", "<p>wall</p>", u"title wall"_qs},
        {"the body's opening", "<p>nothing to find here</p>", u"zymurgy"_qs},
        {"accents and capitals", "<p>un \xC3\x89T\xC3\x89 long</p>", u"\u00E9t\u00E9"_qs},
        {"the four references", "<p>fish &amp; chips&nbsp;&lt;3</p>", u"fish & chips <3"_qs},
        {"a named reference", "<p>un caf&eacute; noir</p>", u"caf\u00E9"_qs},
        {"a numeric reference", "<p>&#113;uixotic ideas</p>", u"quixotic"_qs},
        {"a reference without its semicolon", "<p>R&ampD", u"R&D"_qs},
        {"a quoted > in a tag", "<p><span title=\"a > harbour\">boats</span></p>", u"harbour"_qs},
        {"text directly in a table", "<table><tr><td>wall</td></tr>harbour</table><p>end", u"harbour wall"_qs},
        {"a comment in the body", "<p>the <!-- harbour --> wall</p><p>harbour</p>", u"harbour"_qs},
        {"a script in the body", "<p>a</p><script>var harbour;</script><p>b</p>", u"harbour"_qs},
        {"a meta element of the sheet's names in the body",
         "<p>har<meta name=\"tarnwicket:title\" content=\"x\">bour</p>", u"harbour"_qs},
        {"a control character the tree drops", "<p>har\x0B" "bour</p>", u"harbour"_qs},
        {"not UTF-8", "<p>the harbour \xFF</p>", u"harbour"_qs},
        {"a comment after the word", "<p>the harbour wall</p>" + later + "<!-- c --><p>harbour</p>", u"harbour"_qs},
        {"a reference after the word", "<p>the harbour wall</p>" + later + "<p>caf&eacute;</p>", u"harbour"_qs},
        {"a table after the word", "<p>the harbour</p>" + later + "<table><tr><td>a</td></tr>harbour</table><p>e",
         u"harbour"_qs},
        {"the snippet's end past a comment", "<p>the harbour wall</p><!-- c --><p>after</p>", u"harbour"_qs},
        {"a reference before the word", "<p>caf&eacute;</p>" + later + "<p>the harbour</p><!-- c -->",
         u"harbour"_qs},
        {"a reference making the word, a comment after", "<p>&#113;uixotic</p><!-- c -->", u"quixotic"_qs, true},
        // Far into a sheet, the text is written only from shortly before the
        // first place a match may come from.
        {"the word far in", far + "<p>by the harbour wall</p>", u"harbour"_qs},
        {"the word far in, at a paragraph's start", far + "<p>harbour wall</p>", u"harbour"_qs},
        {"the word far in across a tag", far + "<p>by the har<b>bour</b> wall</p>", u"har bour"_qs},
        {"the query far in with a reference", far + "<p>fish &amp; chips</p>", u"fish & chips"_qs},
        {"the query far in, its start in the paragraph before",
         far + "<p>long fish</p><p>chips and more</p>", u"fish chips"_qs},
        {"the word far in, a long paragraph before", "<p>" + far + " by the harbour wall</p>", u"harbour"_qs},
        {"the word far in, tags close before it",
         far + QByteArray("<b>a</b>").repeated(200) + "<p>the harbour</p>", u"harbour"_qs},
        {"only the anchor far in", far + "<p>chips and fish</p>", u"fish & chips"_qs},
        {"a reference far before the word", "<p>caf&eacute;</p>" + far + "<p>the harbour</p>", u"harbour"_qs},
        {"a comment far before the word", "<!-- c -->" + far + "<p>the harbour</p>", u"harbour"_qs},
        {"an accent far before the word", "<p>cafe\xCC\x81</p>" + far + "<p>the harbour</p>", u"harbour"_qs},
        {"a decomposed word far in", far + "<p>un cafe\xCC\x81 noir</p>", u"caf\u00E9"_qs},
        // Only the part of the file around the first place is decoded.
        {"the word, a long sheet after it", "<p>the harbour wall</p>" + far, u"harbour"_qs},
        {"the word far in, a long sheet after it", far + "<p>the harbour wall</p>" + far, u"harbour"_qs},
        {"a tag longer than the part after the word",
         "<p>the harbour <span title='" + QByteArray(2000, 'y') + "'>wall and more</span></p>" + far, u"harbour"_qs},
        {"accents where the part is cut", "<p>the harbour " + QByteArray("\xC3\xA9t\xC3\xA9 ").repeated(400) + "</p>",
         u"harbour"_qs},
        {"a reference where the part is cut",
         "<p>the harbour " + QByteArray("fish&amp;chips&nbsp;").repeated(100) + "</p>", u"harbour"_qs},
        {"a comment far after the word", "<p>the harbour wall</p>" + far + "<!-- c -->", u"harbour"_qs},
    };
    for (const FileCase& fileCase : cases) {
        SCOPED_TRACE(fileCase.name);
        QList<QByteArray> files{head + fileCase.body + tail, "\xEF\xBB\xBF" + head + fileCase.body + tail};
        if (!fileCase.pagesOnly)
            files.append(metaBlock + fileCase.body);
        for (const QByteArray& file : files) {
            // The page has the same block within its head, but only the editor's form starts with
            // it. The page behind a byte order mark is traced as a whole page too, so the trace
            // does not tell those two apart.
            SCOPED_TRACE(file.startsWith(metaBlock) ? "as the editor writes it" : "a whole page");
            const SearchQuery query(fileCase.query);
            // The whole tree of the file's text, wherever the tree and the
            // file's markup read differently.
            const QString decoded = StrictUtf8::decode(file).value_or(QString());
            // The row with a lone FF gets here as an empty string, so nothing of it may be found,
            // the page around it included.
            const QString text = searchPlainText(SheetAsRead::forReaders(stripMetaTags(decoded)));
            const std::optional<TextMatch> match = query.find(text);
            // With an opening wanted, the row that searches for zymurgy also checks that the
            // opening comes from the body's words and not from the page's title.
            for (const bool openingWanted : {false, true}) {
                SCOPED_TRACE(openingWanted ? "opening wanted" : "no opening wanted");
                // Both results are made before the loop's body runs. searchSheetText gets the
                // decoded text whole, with the head and the meta elements still in it, so it has
                // to leave them out itself.
                for (const SheetText& found :
                     {searchSheetFile(query, file, openingWanted), searchSheetText(query, decoded, openingWanted)}) {
                    EXPECT_EQ(found.snippet ? std::optional(found.snippet->shown()) : std::nullopt,
                              match ? std::optional(searchSnippet(match->text, match->range)) : std::nullopt);
                    EXPECT_EQ(found.opening.shown(), !match && openingWanted ? searchOpening(text) : QString());
                }
            }
        }
    }
}

}  // namespace
