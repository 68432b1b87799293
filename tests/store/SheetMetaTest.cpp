/*
 * Pins the text functions behind the meta block that opens a sheet's HTML: embedding it, reading
 * values back, stripping it, and finding where it ends. They work on strings alone, so the tests
 * need no project folder. Expected documents are put together from the shared constants and
 * compared whole, which also shows that the text around the block stays as it was. The last test
 * runs one function on bytes and on decoded text and holds the two results against each other.
 */
#include "SheetMeta.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QUuid sheetID = QUuid::fromString(QStringLiteral("0f8e2c1a-5b6d-4e7f-8a9b-0c1d2e3f4a5b"));
// The id is written in upper case, although the constant above is parsed from lower case.
const QString idMeta = QStringLiteral("<meta name=\"tarnwicket:id\" content=\"0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B\">");
const QString titleMeta = QStringLiteral("<meta name=\"tarnwicket:title\" content=\"T\">");
// The full block of a sheet titled "T" without synopsis and status. It must stay below the two
// strings it joins, since these constants are initialised from top to bottom.
const QString block = idMeta + titleMeta;

// One document before and after embedding; the first field is printed when the case fails.
struct EmbedCase {
    const char* why;
    QString html;
    QString expected;
};

// The block goes after the first plain head tag, else after a head tag with attributes, else at
// the very start. Meta elements of an earlier block are dropped wherever they stand, so embedding
// again does not pile them up.
TEST(EmbedMetaBlock, PutsOneBlockAfterTheHeadTagOrAtTheStart)
{
    const SheetPtr sheet = StoreTestSupport::makeSheet(QStringLiteral("T"), QStringLiteral("T.html"), sheetID);
    // In the joined case, removing the inner status element leaves "<me" and "ta name=…>" side by
    // side, which form a title element. That one must go as well, leaving just the head tag for
    // the new block to follow.
    const EmbedCase cases[] = {
        {"no head: at the very start", "<p>x</p>", block + "<p>x</p>"},
        {"an upper-case head tag is written in lower case, the rest keeps its case",
         "<HTML><HEAD></HEAD><BODY>x</BODY>", "<HTML><head>" + block + "</HEAD><BODY>x</BODY>"},
        {"a head tag with attributes keeps them", "<head lang=\"x\"><title>t</title></head>",
         "<head lang=\"x\">" + block + "<title>t</title></head>"},
        {"a head tag without its '>' puts the block at the start", "<p>a</p><head ", block + "<p>a</p><head "},
        {"the first plain head tag wins over an earlier one with attributes", "<head a><head>",
         "<head a><head>" + block},
        {"a header element is not a head", "<header>x</header>", block + "<header>x</header>"},
        {"old blocks anywhere, in any number, leave exactly one",
         "<p>a</p>" + idMeta + titleMeta + "<p>b</p><META NAME=\"tarnwicket:status\" content=\"s\"/>" + idMeta
             + "<meta data-x=\"1\" name=\"tarnwicket:synopsis\" content=\"old\">",
         block + "<p>a</p><p>b</p>"},
        {"an element that stripping another one joins goes too",
         "<me<meta name=\"tarnwicket:status\">ta name=\"tarnwicket:title\" content=\"x\"><head>", "<head>" + block},
        {"meta elements of other names stay", "<meta name=\"author\" content=\"me\"><p>x</p>",
         block + "<meta name=\"author\" content=\"me\"><p>x</p>"},
    };
    for (const EmbedCase& c : cases)
        EXPECT_EQ(embedMetaBlock(c.html, *sheet), c.expected) << c.why;
}

TEST(EmbedMetaBlock, WritesSynopsisAndStatusOnlyWhenThere)
{
    const SheetPtr sheet = StoreTestSupport::makeSheet(QStringLiteral("T"), QStringLiteral("T.html"), sheetID);
    // An empty status still counts as present, so its element is written with empty content;
    // reading gives nothing back for it.
    sheet->setStatus(QString());
    EXPECT_EQ(embedMetaBlock({}, *sheet), block + "<meta name=\"tarnwicket:status\" content=\"\">");
    EXPECT_EQ(readMetaStatus(embedMetaBlock({}, *sheet)), std::nullopt);

    sheet->setSynopsis(QStringLiteral("In short"));
    sheet->setStatus(QStringLiteral("draft"));
    EXPECT_EQ(embedMetaBlock({}, *sheet), block + "<meta name=\"tarnwicket:synopsis\" content=\"In short\">"
                                              "<meta name=\"tarnwicket:status\" content=\"draft\">");

    // Unlike synopsis and status, the title has its element even when it is empty.
    sheet->setTitle({});
    EXPECT_TRUE(embedMetaBlock({}, *sheet).contains("<meta name=\"tarnwicket:title\" content=\"\">"));
}

TEST(MetaValues, EscapeAndReadBack)
{
    // A CRLF becomes one "&#10;", while a carriage return on its own stays as it is.
    EXPECT_EQ(escapeMetaValue(u"A & \"B\" <c>\r\nd\re"_qs), u"A &amp; &quot;B&quot; &lt;c&gt;&#10;d\re"_qs);

    const SheetPtr sheet = StoreTestSupport::makeSheet({}, QStringLiteral("x.html"), sheetID);
    // Titles that look escaped already test the order of the replacements. "&#10;" is stored as
    // "&amp;#10;"; undoing "&amp;" first would make it "&#10;" again and then wrongly a line
    // break.
    const QString titles[] = {u"A & \"B\" <c>\nd"_qs, "&lt; is not <", "&amp;&#10;", u"caf\u00E9 \U0001F4DA"_qs,
                              // Attribute-like text inside a value, up to its very end.
                              "x\" name=\"tarnwicket:title\" content=", "a content= b name="};
    for (const QString& title : titles) {
        sheet->setTitle(title);
        sheet->setSynopsis(title);
        sheet->setStatus(title);
        const QString html = embedMetaBlock("<p>x</p>", *sheet);
        EXPECT_EQ(readMetaTitle(html), title);
        EXPECT_EQ(readMetaSynopsis(html), title);
        EXPECT_EQ(readMetaStatus(html), title);
    }
    // Kept out of the table because it does not read back as set: the CRLF comes out as a line
    // feed.
    sheet->setTitle(u"one\r\ntwo"_qs);
    EXPECT_EQ(readMetaTitle(embedMetaBlock({}, *sheet)), "one\ntwo");
}

TEST(MetaValues, ReadTheFirstElementWhoseNameComesBeforeItsContent)
{
    // The first element is passed over because its content precedes its name. The second matches
    // despite its upper case and extra attributes, and the third comes too late.
    const QString html = QStringLiteral(
        "<meta content=\"before\" name=\"tarnwicket:title\">"
        "<META class=\"x\" NAME=\"TARNWICKET:TITLE\" data-y=\"2\" CONTENT=\"&amp;lt;\" >"
        "<meta name=\"tarnwicket:title\" content=\"later\">"
        "<meta name=\"tarnwicket:synopsis\" content=\"\">");
    // readMetaValue() gives the raw attribute text; the named readers undo one level of escaping,
    // so "&amp;lt;" becomes "&lt;" and not "<".
    EXPECT_EQ(readMetaValue(MetaNames::title, html), "&amp;lt;");
    EXPECT_EQ(readMetaTitle(html), "&lt;");
    EXPECT_EQ(readMetaSynopsis(html), std::nullopt) << "an empty value is none";
    // The raw reader keeps an empty value apart from an absent element, which the next check
    // shows.
    EXPECT_EQ(readMetaValue(MetaNames::synopsis, html), "");
    EXPECT_EQ(readMetaValue(MetaNames::status, html), std::nullopt);
    // An unclosed bracket would break a pattern if the name went into it unescaped.
    EXPECT_EQ(readMetaValue(QStringLiteral("a(b"), html), std::nullopt) << "names are matched literally";
}

TEST(MetaValues, ReadTheIdInEitherCase)
{
    EXPECT_EQ(readMetaID(idMeta), sheetID);
    EXPECT_EQ(readMetaID(idMeta.toLower()), sheetID);
    // QUuid itself would parse the braces, so the reader has to be stricter about the form.
    EXPECT_EQ(readMetaID("<meta name=\"tarnwicket:id\" content=\"{0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B}\">"),
              std::nullopt);
    EXPECT_EQ(readMetaID("<p>no block</p>"), std::nullopt);
}

TEST(StripMetaTags, RemovesOnlyDoubleQuotedNamesOfTheFour)
{
    const QString kept = QStringLiteral(
        "<meta name='tarnwicket:id' content='x'><meta name=\"tarnwicket:other\" content=\"y\"><p>text</p>");
    // The kept text lies between elements of the block, so both ends have to be cut without
    // touching the middle.
    EXPECT_EQ(stripMetaTags(block + kept + titleMeta), kept);
}

TEST(StripMetaTags, AnyLetterCaseAnywhereAndJoinedByARemoval)
{
    EXPECT_EQ(stripMetaTags("<p>a</p><META NAME=\"TARNWICKET:TITLE\" content=\"x\"><meta name=\"author\">"),
              "<p>a</p><meta name=\"author\">");
    // A missing space between the tag and the attribute does not save an element from being
    // stripped.
    EXPECT_EQ(stripMetaTags("<metaname=\"tarnwicket:status\">b"), "b");
    // Removing the inner element joins "<me" and "ta …>" into another one.
    EXPECT_EQ(stripMetaTags("<me" + titleMeta + "ta name=\"tarnwicket:id\" content=\"x\">c"), "c");
    // Without a closing bracket there is no element to remove, and the text stays whole.
    EXPECT_EQ(stripMetaTags("<meta name=\"tarnwicket:id\" no end"), "<meta name=\"tarnwicket:id\" no end");
}

TEST(StripMetaTags, LeavesTheCallersTextAsItWas)
{
    const QString html = block + "<p>a</p>" + titleMeta + "<p>b</p>";
    const QString before = html;
    EXPECT_EQ(stripMetaTags(html), "<p>a</p><p>b</p>");
    EXPECT_EQ(html, before);
    const QString atStart = block + "<p>c</p>";
    EXPECT_EQ(stripMetaTags(atStart), "<p>c</p>");
    // Compares with a freshly built string, which shares no data with atStart as a copied QString
    // would.
    EXPECT_EQ(atStart, block + "<p>c</p>");
}

// The block's end found in a file's UTF-8 bytes leaves the same text after
// it as when found in the decoded text, and gives up on the same files: a
// mention of the meta names in any case, the Kelvin sign for its "k"
// included, sends the file the general way.
TEST(PlainMetaBlockEnd, TheBytesAndTheDecodedTextAgree)
{
    const QByteArray id = "<meta name=\"tarnwicket:id\" content=\"1\">";
    // Where plain is false, both searches must give up. A block counts only at the very start, so
    // one after another meta element does not pass. The literals are split after "\xAA" because a
    // hex escape would also take in the "e" that follows.
    const struct {
        QByteArray bytes;
        bool plain;
    } cases[] = {
        {id + "<meta name=\"tarnwicket:title\" content=\"Caf\xC3\xA9 \xE2\x80\x9CSo\xE2\x80\x9D\"><p>x</p>", true},
        {id + "<p>tarnwicket: a word</p>", false},
        {id + "<p>TarnWicket:</p>", false},
        {id + "<p>tarnwic\xE2\x84\xAA" "et:x</p>", false},
        {id + "<p>tarnwic\xE2\x84\xAA" "ey:x</p>", true},
        {id + "<p>\xE2\x84\xAA" "et: and arnwicket: and a tarnwicket :</p>", true},
        {"tarnwicket:", false},
        {"arnwicket:", true},
        {":tarnwicket", true},
        {"<meta name=\"author\" content=\"Ann\">" + id, false},
        {"<meta name=\"tarnwicket:other\" content=\"x\"><p>x</p>", false},
        {id + "<meta name=\"tarnwicket:id\" no end", false},
        {"<p>caf\xC3\xA9: no block</p>", true},
        {"", true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.bytes);
        // The two positions are not compared as numbers, since they count different units. In the
        // first row "é" takes two bytes and each curly quote three, but one UTF-16 unit apiece, so
        // the end in bytes is 5 higher than in text.
        const std::optional<qsizetype> inBytes = plainMetaBlockEnd(QByteArrayView(c.bytes));
        const std::optional<qsizetype> inText = plainMetaBlockEnd(QStringView(text));
        // Stops the test on a mismatch, because the comparison below reads inText after checking
        // inBytes alone.
        ASSERT_EQ(inBytes.has_value(), inText.has_value()) << c.bytes.constData();
        EXPECT_EQ(inBytes.has_value(), c.plain) << c.bytes.constData();
        if (inBytes)
            EXPECT_EQ(QString::fromUtf8(c.bytes.sliced(*inBytes)), text.sliced(*inText)) << c.bytes.constData();
    }
}

}  // namespace
