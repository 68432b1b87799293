/*
 * Fixes the text forms of dates and UUIDs in JSON. Writing has one form for each: UTC with whole
 * seconds and Z, and upper case without braces. Reading accepts a little more, such as fractions,
 * offsets and lower case, and returns no value for anything else. The tables hold the edges where
 * a hand-written formatter or parser would drift from Qt's.
 */
#include "JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(JsonText, DatesAreWrittenInUtcWithWholeSecondsAndZ)
{
    // 12:30:15.999 at two hours east of UTC is 10:30:15 in UTC; the 999 ms are cut off, not
    // rounded up to 16.
    const QDateTime local(QDate(2024, 6, 1), QTime(12, 30, 15, 999), QTimeZone(3600 * 2));
    EXPECT_EQ(JsonText::dateText(local), "2024-06-01T10:30:15Z");
}

TEST(JsonText, DatesAreWrittenAsTheGeneralFormatterWritesThem)
{
    // Qt's own formatter serves as the reference, so the expected texts for odd years and for the
    // invalid date are whatever Qt gives.
    const auto formatted = [](const QDateTime& date) {
        return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    };
    // Half a second before 1970 would become 1970-01-01 if the seconds were cut towards zero.
    // 23:00 on 9999-12-31 at two hours west of UTC reaches the year 10000 only after conversion.
    // Years below 1000, before year 1 and the invalid date test the padding and the sign.
    const QDateTime cases[] = {
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC),
        QDateTime(QDate(1000, 1, 1), QTime(0, 0, 1), Qt::UTC),
        QDateTime(QDate(999, 12, 31), QTime(23, 0), Qt::UTC),
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 0), QTimeZone(-3600 * 2)),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(2024, 6, 1), QTime(1, 2, 3), QTimeZone(3600 * 5)),
        QDateTime(QDate(2024, 6, 1), QTime(1, 2, 3), Qt::LocalTime),
        QDateTime(),
    };
    for (const QDateTime& date : cases)
        EXPECT_EQ(JsonText::dateText(date), formatted(date)) << formatted(date).toStdString();
}

TEST(JsonText, ReadsInternetDateTimesOnly)
{
    const QDateTime ten(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC);
    // Fractions of any length here are dropped, so 09:00:00.5 at -01:00 equals ten exactly. The
    // seconds and the zone are required. The 9999 case is a valid text, but in UTC it falls in the
    // year 10000 and is refused.
    const struct {
        const char* text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2024-01-01T10:00:00Z", ten},
        {"2024-01-01T10:00:00.750Z", ten},
        {"2024-01-01T10:00:00.123456789Z", ten},
        {"2024-01-01T12:00:00+02:00", ten},
        {"2024-01-01T09:00:00.5-01:00", ten},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2024-02-30T00:00:00Z", std::nullopt},
        {"2024-01-01", std::nullopt},
        {"2024-01-01T10:00Z", std::nullopt},
        {"2024-01-01T10:00:00", std::nullopt},
        {"2024-01-01 10:00:00Z", std::nullopt},
        {" 2024-01-01T10:00:00Z", std::nullopt},
        {"9999-12-31T23:00:00-02:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto date = JsonText::parseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(date, c.date) << c.text;
        if (date) {
            // Equal QDateTime values may differ in time spec, as equality goes by the moment, so
            // UTC is checked on its own.
            EXPECT_EQ(date->timeSpec(), Qt::UTC) << c.text;
        }
    }
}

TEST(JsonText, UuidsAreWrittenUpperCaseAndReadInEitherCaseWithoutBraces)
{
    const QUuid id("{3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b}");
    EXPECT_EQ(JsonText::uuidText(id), "3F2A9C1E-5B7D-4E8F-9A0B-1C2D3E4F5A6B");
    // The all-zero and all-ones ids are the extremes of each digit; the random ones cover what
    // lies between.
    for (const QUuid& any : {QUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::fromString(u"ffffffff-ffff-ffff-ffff-ffffffffffff")})
        EXPECT_EQ(JsonText::uuidText(any), any.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(JsonText::parseUuid(u"3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b"), id);
    EXPECT_EQ(JsonText::parseUuid(u"3F2A9C1E-5B7D-4E8F-9A0B-1C2D3E4F5A6B"), id);
    // Stricter than QUuid's own parser, which takes braces: refused are braces, missing hyphens, a
    // digit too few, a letter past f, a trailing newline and the empty text.
    for (const char16_t* bad : {u"{3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b}", u"3f2a9c1e5b7d4e8f9a0b1c2d3e4f5a6b",
                                u"3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6", u"3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6g",
                                u"3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b\n", u""})
        EXPECT_FALSE(JsonText::parseUuid(bad)) << QString::fromUtf16(bad).toStdString();
}

}  // namespace
