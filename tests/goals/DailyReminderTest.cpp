/*
 * Drives the daily reminder with an in-memory notification centre, a settings file in a temporary
 * folder and a clock set by hand. Enabling, changing the time, writing words and passing midnight
 * each end in calls on the centre, and the tests compare the requests left pending or the calls
 * logged. The reminder code reaches its settings, centre and activity monitor through global
 * pointers, which the fixture sets before a test and clears after it. Today's words are looked up
 * in the workspace given to startDailyReminderUpkeep().
 */
#include "ActivityLog.h"
#include "Clock.h"
#include "DailyReminder.h"
#include "ManualClockScheduler.h"
#include "NotificationCenter.h"
#include "ProjectDoc.h"
#include "ScopedTimeZone.h"
#include "UserDefaults.h"
#include "Workspace.h"
#include "WritingActivityMonitor.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

// Lets failures show string lists as text.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(", ").toStdString() << ']';
}

namespace {

// A notification centre that keeps its requests in memory and logs the calls.
class FakeCenter final : public NotificationCenter {
public:
    bool authorized = true;
    QStringList failingIdentifiers;
    QList<NotificationRequest> pending;
    QStringList delivered;
    QStringList calls;

    bool isAuthorized() override { return authorized; }
    QList<NotificationRequest> pendingRequests() const override { return pending; }
    bool add(const NotificationRequest& request) override
    {
        // Logged before the refusal below, so failed additions show up in calls too.
        calls.append("add " + request.identifier);
        if (failingIdentifiers.contains(request.identifier))
            return false;
        // A request replaces the pending one with the same identifier and moves to the end, so
        // identifiers() lists requests in the order they were last added.
        pending.removeIf([&](const NotificationRequest& old) { return old.identifier == request.identifier; });
        pending.append(request);
        return true;
    }
    void removePendingRequests(const QStringList& identifiers) override
    {
        calls.append("removePending " + identifiers.join(','));
        pending.removeIf([&](const NotificationRequest& request) { return identifiers.contains(request.identifier); });
    }
    void removeDeliveredNotifications(const QStringList& identifiers) override
    {
        calls.append("removeDelivered " + identifiers.join(','));
        delivered.removeIf([&](const QString& identifier) { return identifiers.contains(identifier); });
    }

    QStringList identifiers() const
    {
        QStringList result;
        for (const NotificationRequest& request : pending)
            result.append(request.identifier);
        return result;
    }
};

QDateTime local(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The identifiers of count days in a row from the given day of March 2025, in the order the
// reminders are expected to be added.
QStringList reminderDays(int firstDay, int count)
{
    QStringList identifiers;
    for (int offset = 0; offset < count; ++offset)
        identifiers.append(DailyReminder::dailyReminderIdentifier(QDate(2025, 3, firstDay).addDays(offset)));
    return identifiers;
}

class DailyReminderTest : public ::testing::Test {
protected:
    DailyReminderTest()
    {
        // The globals must point at the fixture's objects before a project exists or any reminder
        // function runs.
        UserDefaults::setStandard(&defaults);
        NotificationCenter::setCurrent(&center);
        WritingActivityMonitor::setShared(&monitor);
        project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder.filePath("Novel"), .title = "Novel"});
        workspace->appendProject(project);
    }
    ~DailyReminderTest() override
    {
        // Runs while the centre, settings and monitor are still installed. The pointers are
        // cleared next, because the objects behind them are destroyed right after this body.
        DailyReminder::resetForTesting();
        WritingActivityMonitor::setShared(nullptr);
        NotificationCenter::setCurrent(nullptr);
        UserDefaults::setStandard(nullptr);
    }

    void writeWords(qint64 words) { GoalsManager::recordWords(words, project->folderURL()); }
    // Writes the settings directly, without the rescheduling that setDailyReminderTime() does
    // while the reminder is on.
    void storeTime(int hour, int minute)
    {
        defaults.setValue(DailyReminder::hourKey, hour);
        defaults.setValue(DailyReminder::minuteKey, minute);
    }

    // Declared first because local() below depends on the time zone; likewise folder comes before
    // the settings file inside it.
    ScopedTimeZone zone{"Europe/Berlin"};
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.json")};
    ManualClock clock{local(3, 7, 10)};
    ScopedClock scopedClock{clock};
    ManualClockScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    WritingActivityMonitor monitor;
    FakeCenter center;
    WorkspacePtr workspace = Workspace::create(folder.filePath("Library"));
    ProjectPtr project;
};

TEST_F(DailyReminderTest, StoredTimeOrTheNextFullHour)
{
    // Without a stored time the next full hour is offered: 14:20 gives 15:00, and 23:30 wraps
    // round to 00:00.
    clock.set(local(3, 7, 14, 20));
    EXPECT_EQ(DailyReminder::storedReminderTime(), QTime(15, 0));
    clock.set(local(3, 7, 23, 30));
    EXPECT_EQ(DailyReminder::storedReminderTime(), QTime(0, 0));
    storeTime(0, 0);
    clock.set(local(3, 7, 14, 20));
    EXPECT_EQ(DailyReminder::storedReminderTime(), QTime(0, 0)) << "a stored hour 0 counts";

    DailyReminder::setDailyReminderTime(QTime(18, 45));
    EXPECT_EQ(defaults.value(DailyReminder::hourKey), QVariant(18));
    EXPECT_EQ(defaults.value(DailyReminder::minuteKey), QVariant(45));
    EXPECT_TRUE(center.calls.isEmpty()) << "no rescheduling while the reminder is off";
    defaults.setValue(DailyReminder::enabledKey, true);
    DailyReminder::setDailyReminderTime(QTime(18, 0));
    EXPECT_EQ(center.pending.size(), 14);
}

TEST_F(DailyReminderTest, FourteenDaysFromTodayOrTomorrow)
{
    // At 10:00 the 18:00 reminder is still ahead, so the fourteen days are 7 to 20 March. Once
    // today is out they are 8 to 21 March: the number of days stays, the window moves.
    DailyReminder::startDailyReminderUpkeep(workspace);
    ASSERT_TRUE(DailyReminder::enableDailyReminder(QTime(18, 0)));
    EXPECT_EQ(center.identifiers(), reminderDays(7, 14));
    for (const NotificationRequest& request : std::as_const(center.pending)) {
        EXPECT_EQ(request.time, QTime(18, 0));
        EXPECT_EQ(request.title, "Time to Write");
        EXPECT_EQ(request.body, "It's time for your daily writing session. A little every day builds the habit.");
    }

    writeWords(5);
    DailyReminder::rescheduleDailyReminder();
    EXPECT_EQ(center.identifiers(), reminderDays(8, 14)) << "words today: from tomorrow";

    ManualClock late(local(3, 7, 19));
    const ScopedClock lateClock(late);
    QTemporaryDir other;
    // Moves the project to a folder without a log, so today has no words again and only the late
    // hour can explain a start on the 8th.
    project->setFolderURL(other.filePath("Empty"));
    DailyReminder::rescheduleDailyReminder();
    EXPECT_EQ(center.identifiers(), reminderDays(8, 14)) << "today's time has passed";

    late.set(local(3, 7, 18));
    DailyReminder::rescheduleDailyReminder();
    EXPECT_EQ(center.identifiers().first(), DailyReminder::dailyReminderIdentifier(QDate(2025, 3, 8)))
        << "a time equal to now is not scheduled";
}

TEST_F(DailyReminderTest, ReschedulingTouchesOnlyReminders)
{
    center.pending.append({"something-else", "t", "b", "", QDate(2025, 3, 9), QTime(9, 0)});
    center.delivered = {DailyReminder::dailyReminderIdentifier(QDate(2025, 3, 6))};
    DailyReminder::enableDailyReminder(QTime(18, 0));
    DailyReminder::disableDailyReminder();
    // The foreign request must survive both the enabling and the disabling, so removal has to go
    // by the reminders' own identifiers.
    EXPECT_EQ(center.identifiers(), QStringList{"something-else"});
    EXPECT_EQ(center.delivered.size(), 1) << "shown reminders stay";
    // A missing value would read as true here, so the setting must have been stored as false.
    EXPECT_FALSE(defaults.boolValue(DailyReminder::enabledKey).value_or(true));
}

TEST_F(DailyReminderTest, QuickChangesAndADisableLeaveNothing)
{
    // Identifiers are made from the date alone, so a new time replaces the reminder of a day
    // instead of adding a second one, and one disable can clear them all.
    DailyReminder::enableDailyReminder(QTime(18, 0));
    DailyReminder::setDailyReminderTime(QTime(19, 0));
    DailyReminder::setDailyReminderTime(QTime(20, 0));
    DailyReminder::disableDailyReminder();
    EXPECT_TRUE(center.pending.isEmpty());
}

TEST_F(DailyReminderTest, FailedAdditionsAreDroppedAndTheRestAdded)
{
    center.failingIdentifiers = {DailyReminder::dailyReminderIdentifier(QDate(2025, 3, 9))};
    DailyReminder::enableDailyReminder(QTime(18, 0));
    // The refused 9 March is the only gap; the eleven days after it must still be added.
    EXPECT_EQ(center.pending.size(), 13);
}

TEST_F(DailyReminderTest, WithoutPermissionTheReminderStaysOff)
{
    center.authorized = false;
    EXPECT_FALSE(DailyReminder::enableDailyReminder(QTime(18, 0)));
    // An empty optional does not equal false, so this too asks for a stored value.
    EXPECT_EQ(defaults.boolValue(DailyReminder::enabledKey), false);
    EXPECT_TRUE(center.pending.isEmpty());
}

TEST_F(DailyReminderTest, TheFirstWordsOfTheDayWithdrawTodaysReminderOnce)
{
    DailyReminder::enableDailyReminder(QTime(18, 0));
    DailyReminder::startDailyReminderUpkeep(workspace);
    const QString today = DailyReminder::dailyReminderIdentifier(QDate(2025, 3, 7));
    center.delivered = {today};
    // Drops the calls made by enabling and by starting the upkeep, so that the checks below see
    // only what writing causes.
    center.calls.clear();

    // Announces a change without recording words: the upkeep has to look at today's count and not
    // take the signal itself for writing.
    monitor.increment();  // an import: no words today
    EXPECT_TRUE(center.calls.isEmpty());
    writeWords(10);
    EXPECT_EQ(center.calls, (QStringList{"removePending " + today, "removeDelivered " + today}));
    EXPECT_FALSE(center.identifiers().contains(today));
    writeWords(10);
    EXPECT_EQ(center.calls.size(), 2) << "later writing that day calls nothing";
}

TEST_F(DailyReminderTest, WithTheReminderOffWritingCallsNothing)
{
    DailyReminder::startDailyReminderUpkeep(workspace);
    center.calls.clear();
    writeWords(10);
    EXPECT_TRUE(center.calls.isEmpty());
}

TEST_F(DailyReminderTest, TheUpkeepStartsOnceAndFollowsTheDay)
{
    // Sets the reminder on in the settings alone, as a program start would find it; starting the
    // upkeep must then do the scheduling.
    defaults.setValue(DailyReminder::enabledKey, true);
    storeTime(9, 0);
    DailyReminder::startDailyReminderUpkeep(workspace);
    EXPECT_EQ(center.identifiers(), reminderDays(8, 14)) << "09:00 has passed today";
    center.calls.clear();

    const WorkspacePtr other = Workspace::create(folder.filePath("Other"));
    DailyReminder::startDailyReminderUpkeep(other);
    EXPECT_TRUE(center.calls.isEmpty()) << "a second start only swaps the workspace";
    writeWords(3);  // in a project of the first workspace, which is no longer watched
    EXPECT_TRUE(center.calls.isEmpty());

    // From 10:00 this leads to 00:01 on 8 March. The 09:00 reminder of that day is ahead, so the
    // window again runs from the 8th to the 21st.
    scheduler.advance(std::chrono::hours(14) + std::chrono::minutes(1));
    EXPECT_EQ(center.identifiers(), reminderDays(8, 14)) << "after midnight, the new day's reminder is ahead";
    // The identifiers are the same before and after midnight, so only the log proves that a
    // rescheduling took place. A second observer, left by the second start, would make the count
    // 2.
    EXPECT_EQ(center.calls.count("removePending " + reminderDays(8, 14).join(',')), 1) << "one day-change observer";
}

}  // namespace
