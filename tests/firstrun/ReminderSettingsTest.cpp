/*
 * Checks the reminder switch and time in the settings against a fake notification center and a
 * clock held at 10:00 on 7 March 2025 in Berlin. Turning the switch on opens a permission
 * question, and only a granted answer stores the reminder and schedules notifications. The answer
 * comes through the event loop, so a test sets the switch, may look at the waiting state, and then
 * calls answer() before checking the result. Turning it off takes effect at once.
 */
#include "Clock.h"
#include "DailyReminder.h"
#include "FakeNotificationCenter.h"
#include "ManualClockScheduler.h"
#include "ReminderSettings.h"
#include "ScopedTimeZone.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReminderSettingsTest : public ::testing::Test {
protected:
    ReminderSettingsTest()
    {
        UserDefaults::setStandard(&defaults);
        NotificationCenter::setCurrent(&center);
    }
    // Runs before the members are destroyed, so the reminder is reset and both process-wide
    // pointers are cleared while their objects still exist.
    ~ReminderSettingsTest() override
    {
        DailyReminder::resetForTesting();
        NotificationCenter::setCurrent(nullptr);
        UserDefaults::setStandard(nullptr);
    }

    // A flag that was never stored reads as off.
    bool enabled() const { return defaults.boolValue(DailyReminder::enabledKey).value_or(false); }
    static void answer() { QCoreApplication::processEvents(); }

    // The order of these members matters. The zone is set before the clock because its local time
    // is resolved in the process's zone, and the clock and scheduler precede the scoped objects
    // that install them, so those are undone first.
    ScopedTimeZone zone{"Europe/Berlin"};
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.json")};
    ManualClock clock{QDateTime(QDate(2025, 3, 7), QTime(10, 0), Qt::LocalTime)};
    ScopedClock scopedClock{clock};
    ManualClockScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    FakeNotificationCenter center;
};

}  // namespace

TEST_F(ReminderSettingsTest, StartsAtTodaysStoredTime)
{
    ReminderSettings reminder(defaults);
    // With nothing stored the time is 11:00, put on the clock's current day.
    EXPECT_EQ(reminder.reminderTime(), QDateTime(QDate(2025, 3, 7), QTime(11, 0), Qt::LocalTime));
    EXPECT_FALSE(reminder.reminderSwitchValue());
    EXPECT_FALSE(reminder.notificationsBlocked());
    for (const QString& key : {DailyReminder::enabledKey, DailyReminder::hourKey, DailyReminder::minuteKey})
        EXPECT_FALSE(defaults.contains(key)) << "making the state stores nothing";
}

TEST_F(ReminderSettingsTest, TurningOnWithPermissionStoresTheShownTime)
{
    defaults.setValue(DailyReminder::hourKey, 18);
    defaults.setValue(DailyReminder::minuteKey, 30);
    ReminderSettings reminder(defaults);
    reminder.setReminderSwitch(true);
    EXPECT_TRUE(reminder.askingPermission());
    EXPECT_TRUE(reminder.reminderSwitchValue()) << "on while the question is open";
    // The flag is written only after the answer, so a question left open leaves no enabled
    // reminder behind.
    EXPECT_FALSE(enabled());
    answer();
    EXPECT_FALSE(reminder.askingPermission());
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(reminder.reminderSwitchValue());
    EXPECT_FALSE(reminder.showNotificationsOff());
    EXPECT_EQ(defaults.integerValue(DailyReminder::hourKey), 18);
    // One notification is pending for each scheduled day.
    EXPECT_EQ(center.pending.size(), DailyReminder::scheduledDays);

    // While the reminder is on, a new time is stored and the pending notifications move to it.
    // 7:15 has already passed on the clock's day, and only the time of day is checked.
    reminder.pickReminderTime(QDateTime(QDate(2025, 3, 7), QTime(7, 15), Qt::LocalTime));
    EXPECT_EQ(defaults.integerValue(DailyReminder::hourKey), 7);
    EXPECT_EQ(defaults.integerValue(DailyReminder::minuteKey), 15);
    EXPECT_EQ(center.pending.first().time, QTime(7, 15));

    reminder.setReminderSwitch(false);
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(reminder.reminderSwitchValue());
    EXPECT_TRUE(center.pending.isEmpty());
}

TEST_F(ReminderSettingsTest, RefusalFallsBackAndRaisesTheAlert)
{
    // Must be set before the switch is turned on, so that the question is answered with a refusal.
    center.authorized = false;
    defaults.setValue(DailyReminder::hourKey, 9);
    defaults.setValue(DailyReminder::minuteKey, 0);
    ReminderSettings reminder(defaults);
    int changes = 0;
    QObject::connect(&reminder, &ReminderSettings::changed, [&] { ++changes; });
    reminder.setReminderSwitch(true);
    answer();
    EXPECT_FALSE(reminder.reminderSwitchValue());
    EXPECT_TRUE(reminder.showNotificationsOff());
    EXPECT_TRUE(reminder.notificationsBlocked());
    EXPECT_FALSE(enabled());
    EXPECT_EQ(defaults.integerValue(DailyReminder::hourKey), 9) << "the stored time stays";
    EXPECT_TRUE(center.pending.isEmpty());
    EXPECT_GT(changes, 0);
    // The alert stays up until it is dismissed; it does not clear itself.
    reminder.dismissNotificationsOff();
    EXPECT_FALSE(reminder.showNotificationsOff());
}

TEST_F(ReminderSettingsTest, NoFlipWhileThePermissionQuestionIsOpen)
{
    ReminderSettings reminder(defaults);
    reminder.setReminderSwitch(true);
    // Ignored, because the question from the line before is still open. Otherwise a late yes could
    // turn on a reminder that had just been switched off.
    reminder.setReminderSwitch(false);
    EXPECT_TRUE(reminder.reminderSwitchValue());
    answer();
    EXPECT_TRUE(enabled()) << "the answer stands; the writer can turn it off now";
    reminder.setReminderSwitch(false);
    EXPECT_FALSE(enabled());
    EXPECT_TRUE(center.pending.isEmpty());
}

TEST_F(ReminderSettingsTest, TimeIsNotStoredWhileOff)
{
    ReminderSettings reminder(defaults);
    // With the reminder off a picked time is dropped altogether: nothing is stored and the shown
    // time stays at 11:00.
    reminder.pickReminderTime(QDateTime(QDate(2025, 3, 7), QTime(6, 0), Qt::LocalTime));
    EXPECT_FALSE(defaults.contains(DailyReminder::hourKey));
    EXPECT_EQ(reminder.reminderTime().time(), QTime(11, 0));
}

TEST_F(ReminderSettingsTest, FollowsChangesMadeElsewhereAndNotificationsTurnedOff)
{
    ReminderSettings reminder(defaults);
    int changes = 0;
    QObject::connect(&reminder, &ReminderSettings::changed, [&] { ++changes; });
    // Goes past the settings object on purpose; it must notice the change and signal it. The
    // assertion stops the test here because the checks below need a reminder that is on.
    ASSERT_TRUE(DailyReminder::enableDailyReminder(QTime(20, 0)));
    EXPECT_TRUE(reminder.reminderOn());
    EXPECT_GT(changes, 0);
    center.authorized = false;
    // Permission withdrawn outside the app is picked up by this call. It changes only the blocked
    // state, not the stored choice.
    reminder.refreshNotificationsBlocked();
    EXPECT_TRUE(reminder.notificationsBlocked());
    EXPECT_TRUE(reminder.reminderOn()) << "the reminder stays on";
}
