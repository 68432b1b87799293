// The text the host holds of what the editor page reports, sent whole or as
// an edit of the report before.
#include "PageReportedText.h"
#include "TiptapMessageFields.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Edit = PageReportedText::Edit;

// An edit can be applied only to the text it was made against, which is known by its report
// number. A text that was merely loaded has no number, so even base 0 does not fit it.
TEST(PageReportedText, AWholeTextStandsForItsReportAndALoadedOneForNone)
{
    PageReportedText loaded(u"<p>loaded</p>"_s);
    EXPECT_EQ(loaded.text(), u"<p>loaded</p>"_s);
    EXPECT_EQ(loaded.report(), std::nullopt);
    EXPECT_FALSE(loaded.fits({0, 0, u"x"_s}, 0));

    PageReportedText reported(u"<p>loaded</p>"_s);
    reported.setWhole(u"<p>typed</p>"_s, 4);
    EXPECT_EQ(reported.text(), u"<p>typed</p>"_s);
    EXPECT_EQ(reported.report(), 4);
    EXPECT_TRUE(reported.fits({0, 0, u"x"_s}, 4));

    // Given another document, the page numbers anew: no edit fits the old text.
    reported.forgetReport();
    // Forgetting the report keeps the text; only the link to the page's numbering is dropped.
    EXPECT_EQ(reported.text(), u"<p>typed</p>"_s);
    EXPECT_FALSE(reported.fits({0, 0, u"x"_s}, 4));
}

// An edit replaces the units from "from" up to, but not including, "to". Equal ends insert, and an
// empty text deletes.
TEST(PageReportedText, AnEditAgainstTheReportHeldReplacesItsUnits)
{
    // "\U0001F600" is two UTF-16 units, as the page counts them.
    const QString smile = u"\U0001F600"_s;
    struct Case {
        const char* name;
        QString before;
        Edit edit;
        QString after;
    };
    // For "typed in the middle", the first paragraph takes units 0 to 9, the next tag 10 to 12 and
    // "t" is 13, so an insertion at 14 lands after it and gives "tXwo". After a surrogate pair the
    // offset is 3 + 2 = 5.
    const Case cases[] = {
        {"typed at the start", u"<p>one</p><p>two</p>"_s, {3, 3, u"A"_s}, u"<p>Aone</p><p>two</p>"_s},
        {"typed in the middle", u"<p>one</p><p>two</p>"_s, {14, 14, u"X"_s}, u"<p>one</p><p>tXwo</p>"_s},
        {"typed at the end", u"<p>one</p>"_s, {10, 10, u"<p>new</p>"_s}, u"<p>one</p><p>new</p>"_s},
        {"a block deleted", u"<p>one</p><p>two</p>"_s, {0, 10, QString()}, u"<p>two</p>"_s},
        {"a word replaced", u"<p>one two</p>"_s, {7, 10, u"three"_s}, u"<p>one three</p>"_s},
        {"everything replaced", u"<p>a</p>"_s, {0, 8, u"<p>b</p>"_s}, u"<p>b</p>"_s},
        {"into an empty text", QString(), {0, 0, u"<p>a</p>"_s}, u"<p>a</p>"_s},
        {"typed after a surrogate pair", u"<p>"_s + smile + u"</p>"_s, {5, 5, u"b"_s},
         u"<p>"_s + smile + u"b</p>"_s},
        {"typed before a surrogate pair", u"<p>"_s + smile + u"</p>"_s, {3, 3, u"a"_s},
         u"<p>a"_s + smile + u"</p>"_s},
        {"a surrogate pair deleted", u"<p>a"_s + smile + u"b</p>"_s, {4, 6, QString()}, u"<p>ab</p>"_s},
        {"a surrogate pair inserted", u"<p>ab</p>"_s, {4, 4, smile}, u"<p>a"_s + smile + u"b</p>"_s},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PageReportedText text;
        text.setWhole(test.before, 7);
        // Stops here if the edit does not fit, because apply() is meant for an edit that has
        // passed this check.
        ASSERT_TRUE(text.fits(test.edit, 7));
        // The edit was made against report 7 and is itself report 8, which becomes the base the
        // next edit must name.
        text.apply(test.edit, 8);
        EXPECT_EQ(text.text(), test.after);
        EXPECT_EQ(text.report(), 8);
    }
}

TEST(PageReportedText, AnEditOfAnotherReportOrOutsideTheTextDoesNotFit)
{
    PageReportedText text;
    text.setWhole(u"<p>one</p>"_s, 3);  // ten units
    struct Case {
        const char* name;
        Edit edit;
        qint64 base;
    };
    // The first two rows have a good range but the wrong base; the other four have the right base
    // but a bad range.
    const Case cases[] = {
        {"made against an earlier report", {0, 0, u"x"_s}, 2},
        {"made against a later report", {0, 0, u"x"_s}, 4},
        {"starting before the text", {-1, 0, u"x"_s}, 3},
        {"ending past the text", {9, 11, u"x"_s}, 3},
        {"starting past the text", {11, 11, u"x"_s}, 3},
        {"ending before it starts", {5, 4, u"x"_s}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(text.fits(test.edit, test.base));
    }
    // Ten is the end of the text, not past it, so appending there and replacing the whole text
    // both fit.
    EXPECT_TRUE(text.fits({10, 10, u"x"_s}, 3));
    EXPECT_TRUE(text.fits({0, 10, QString()}, 3));
}

TEST(PageReportedText, AnEditIsReadFromItsMessageOnlyWhenWhole)
{
    const QJsonObject message = QJsonDocument::fromJson(R"({
        "good": {"from": 2, "to": 5, "text": "ab"},
        "emptyText": {"from": 0, "to": 1, "text": ""},
        "noText": {"from": 2, "to": 5},
        "fraction": {"from": 2.5, "to": 5, "text": "ab"},
        "textAsNumber": {"from": 2, "to": 5, "text": 1},
        "notAnObject": "2,5,ab"
    })").object();
    using TiptapMessageFields::textEdit;
    // An edit holds commas inside braces, which the macro would take for separate arguments
    // without the extra parentheses.
    EXPECT_EQ(textEdit(message, "good"_L1), (Edit{2, 5, u"ab"_s}));
    EXPECT_EQ(textEdit(message, "emptyText"_L1), (Edit{0, 1, QString()}));
    // A missing text is not read as an empty one, since that would turn a broken message into a
    // deletion. The fraction 2.5 is refused, not rounded, and "absent" is no key of the message at
    // all.
    for (const char* key : {"noText", "fraction", "textAsNumber", "notAnObject", "absent"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(textEdit(message, QLatin1StringView(key)), std::nullopt);
    }
}

}  // namespace
