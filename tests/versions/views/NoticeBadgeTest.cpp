#include "EventLoopWait.h"
#include "NoticeBadge.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

VersionNotice notice(const char* text)
{
    return {QUuid::createUuid(), QString::fromUtf8(text), QStringLiteral("checkmark.circle.fill")};
}

TEST(NoticeBadge, ShowsAtTheTopCentreLetsClicksThroughAndGoesAfterItsTime)
{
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
    QTest::qWait(800);
    EXPECT_TRUE(expired.isEmpty());
    const VersionNotice second = notice("Couldn't Save the Version");
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    badge.showNotice(second);
    EXPECT_EQ(badge.notice(), second);
    ASSERT_TRUE(EventLoopWait::until([&] { return !expired.isEmpty(); }, 5000));
    EXPECT_GE(sinceSecond.elapsed(), NoticeBadge::shownMilliseconds - 50);
    ASSERT_EQ(expired.size(), 1);
    EXPECT_EQ(expired.first().first().toUuid(), second.id);
    EXPECT_FALSE(badge.isVisible());
    EXPECT_EQ(badge.notice(), std::nullopt);
}

}  // namespace
