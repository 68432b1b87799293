/*
 * Follows one NoticeBadge on an 800 by 500 window from its first notice, through a replacement, to
 * the expired signal. The manual scheduler is installed before the badge is built, so the notice
 * runs out only when the test advances the clock. The slide-in is waited for on the real event
 * loop instead.
 */
#include "EventLoopWait.h"
#include "ManualClockScheduler.h"
#include "NoticeBadge.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

VersionNotice notice(const char* text)
{
    return {QUuid::createUuid(), QString::fromUtf8(text), QStringLiteral("checkmark.circle.fill")};
}

TEST(NoticeBadge, ShowsAtTheTopCentreLetsClicksThroughAndGoesAfterItsTime)
{
    ManualClock clock{QDateTime(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC)};
    ManualClockScheduler timers{clock};
    const ScopedScheduler useTimers{timers};
    QWidget window;
    window.resize(800, 500);
    window.show();
    NoticeBadge badge(&window);
    QSignalSpy expired(&badge, &NoticeBadge::expired);

    const VersionNotice first = notice("Version Saved");
    badge.showNotice(first);
    EXPECT_TRUE(badge.isVisible());
    EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("Version Saved"));
    // Once it has slid into place (on a busy machine the animation may lag).
    EXPECT_TRUE(EventLoopWait::until([&] { return badge.geometry().top() >= 0; }, 5000));
    const QPoint centre = badge.geometry().center();
    EXPECT_NEAR(centre.x(), 400, 1);
    EXPECT_LT(badge.geometry().top(), NoticeBadge::topMargin);  // the shadow's room lies above the capsule
    if (qEnvironmentVariableIsSet("TW_GRAB"))
        window.grab().save(qEnvironmentVariable("TW_GRAB"));

    // A second notice replaces the first and gets its own 1.6 s.
    timers.advance(std::chrono::milliseconds(800));
    EXPECT_TRUE(expired.isEmpty());
    const VersionNotice second = notice("Couldn't Save the Version");
    badge.showNotice(second);
    EXPECT_EQ(badge.notice(), second);
    // The second notice came at 800 ms, so this reaches 800 + 1599 = 2399 ms: past the 1600 ms at
    // which the first would have ended, and 1 ms short of the second's end.
    timers.advance(std::chrono::milliseconds(NoticeBadge::shownMilliseconds - 1));
    EXPECT_TRUE(expired.isEmpty());
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(expired.size(), 1);
    // The signal carries the id of the notice that ended, which tells the second from the first.
    EXPECT_EQ(expired.first().first().toUuid(), second.id);
    EXPECT_FALSE(badge.isVisible());
    EXPECT_EQ(badge.notice(), std::nullopt);
}

}  // namespace
