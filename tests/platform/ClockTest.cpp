/*
 * Checks that a manual clock can take the system clock's place for a scope, and that weekday
 * numbers convert both ways.
 */
#include "Clock.h"
#include "Weekday.h"

#include <gtest/gtest.h>

TEST(Clock, ScopedClockReplacesAndRestoresTheSystemClock)
{
    const QDateTime fixed(QDate(2024, 3, 9), QTime(12, 0), Qt::UTC);
    ManualClock manual(fixed);
    {
        ScopedClock scope(manual);
        EXPECT_EQ(Clock::current().now(), fixed);
        manual.advanceSeconds(90);
        EXPECT_EQ(Clock::current().now(), fixed.addSecs(90));
    }
    // Addresses are compared because two clocks could show the same time.
    EXPECT_NE(&Clock::current(), &manual);
}

TEST(Weekday, ConvertsBetweenQtAndSundayFirstNumbering)
{
    // 2024-03-10 was a Sunday.
    for (int offset = 0; offset < 7; ++offset) {
        const QDate day = QDate(2024, 3, 10).addDays(offset);
        // Qt counts Monday as 1 and Sunday as 7; here Sunday is 1, so offset 0 pairs 7 with 1.
        EXPECT_EQ(Weekday::fromQt(day.dayOfWeek()), offset + 1);
        EXPECT_EQ(Weekday::toQt(offset + 1), day.dayOfWeek());
    }
}
