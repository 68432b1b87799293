#include "SearchQuery.h"
#include "SearchText.h"
#include "SheetMeta.h"

#include <QList>

#include <gtest/gtest.h>

namespace
{

struct BodyCase {
    const char* name;
    QString fileText;
    QString query;
};

// The sheet body made and matched in one pass must equal the general way:
// plain text first, then the query's first match in it.
TEST(SearchTextTest, OnePassBodyEqualsThePlainTextAndItsFirstMatch)
{
    const QString metaBlock = u"<meta name=\"tarnwicket:id\" content=\"x\">"_qs;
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
    };
    for (const BodyCase& bodyCase : cases) {
        SCOPED_TRACE(bodyCase.name);
        const SearchQuery query(bodyCase.query);
        const QString expectedText = searchPlainText(stripMetaTags(bodyCase.fileText));
        const std::optional<TextMatch> expectedMatch = query.find(expectedText);

        const SheetBody body = searchSheetBody(query, bodyCase.fileText);
        EXPECT_EQ(body.text, expectedText);
        ASSERT_EQ(body.match.has_value(), expectedMatch.has_value());
        if (expectedMatch) {
            EXPECT_EQ(body.match->text, expectedMatch->text);
            EXPECT_EQ(body.match->range, expectedMatch->range);
        }
    }
}

}  // namespace
