#include "LocaleDates.h"

#include <QDateTime>

#include <gtest/gtest.h>

// A system set to no language (LANG=C) reads dates as American English does,
// with its plural forms and month names, never ICU's bare root forms.
TEST(LocaleDates, TheCLocaleReadsAsEnglish)
{
    const QDateTime now(QDate(2025, 12, 13), QTime(12, 0), Qt::UTC);
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {60, "1 minute ago"}, {119, "1 minute ago"}, {120, "2 minutes ago"},
        {3600, "1 hour ago"}, {7 * 86400, "last week"}, {-3600, "in 1 hour"},
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        for (const auto& [secondsAgo, text] : cases)
            EXPECT_EQ(LocaleDates::relative(now.addSecs(-secondsAgo), now, locale), text)
                << qPrintable(locale.name()) << " " << secondsAgo;
        EXPECT_EQ(LocaleDates::withSkeleton(now, "MMMd", locale), "Dec 13") << qPrintable(locale.name());
    }
}
