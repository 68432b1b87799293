/*
 * Runs the notification centre against a real but private D-Bus session, with time under the
 * test's control. The fixture starts a bus daemon, opens one connection for the service and one
 * for the program, and installs a manual clock and scheduler. A test adds requests, advances the
 * scheduler and looks at what the fake service recorded. Pending requests live in a file, so
 * several tests make a second centre on the same path. The wall-clock and day-change tests need no
 * bus.
 */
#include "Clock.h"
#include "DayChangeWatcher.h"
#include "DesktopNotificationCenter.h"
#include "ManualClockScheduler.h"
#include "ScopedTimeZone.h"
#include "TestFiles.h"
#include "WallClockTime.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// A stand-in for the desktop's notification service, recording every call.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString application;
        QString summary;
        QString body;
    };
    QList<Shown> shown() const
    {
        // The slots run on the service thread while the tests read from their own, so the list is
        // copied out under the lock.
        QMutexLocker lock(&mutex);
        return m_shown;
    }
    QList<uint> closed() const
    {
        QMutexLocker lock(&mutex);
        return m_closed;
    }

public slots:
    // The parameters follow the Notify call of the desktop notification interface in number and
    // type, since D-Bus finds the slot by its signature; the unnamed ones are ignored.
    uint Notify(const QString& application, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        QMutexLocker lock(&mutex);
        m_shown.append({application, summary, body});
        // The size is taken after appending, so the first notification gets id 41, the one the
        // withdrawal test expects to see closed.
        return 40 + uint(m_shown.size());
    }
    void CloseNotification(uint id)
    {
        QMutexLocker lock(&mutex);
        m_closed.append(id);
    }

private:
    mutable QMutex mutex;
    QList<Shown> m_shown;
    QList<uint> m_closed;
};

namespace {

// Local time, like the dates and times in the requests, so the tests do not depend on the
// machine's zone.
const QDateTime start(QDate(2025, 3, 7), QTime(10, 0), Qt::LocalTime);

NotificationRequest request(const QString& identifier, QDate date, QTime time)
{
    return {identifier, "Time to Write", "It's time for your daily writing session. A little every day builds the habit.",
            "daily-writing-reminder", date, time};
}

TEST(WallClockTime, ClockChangesResolveToTheNextOrFirstMoment)
{
    const ScopedTimeZone zone("America/New_York");
    // On this day clocks in New York go from 02:00 straight to 03:00. 02:30 does not exist and
    // becomes 03:00, the first moment after the gap, not 03:30.
    const QDateTime skipped = WallClockTime::resolve(QDate(2025, 3, 9), QTime(2, 30));
    EXPECT_EQ(skipped.time(), QTime(3, 0));
    EXPECT_EQ(skipped.date(), QDate(2025, 3, 9));
    const QDateTime twice = WallClockTime::resolve(QDate(2025, 11, 2), QTime(1, 30));
    EXPECT_EQ(twice.time(), QTime(1, 30));
    // 01:30 comes twice on this day, first at four hours behind UTC and then at five; the earlier
    // one is taken.
    EXPECT_EQ(twice.offsetFromUtc(), -4 * 3600) << "the first 01:30";
    const QDateTime ordinary = WallClockTime::resolve(QDate(2025, 7, 1), QTime(18, 0));
    EXPECT_EQ(ordinary.toUTC(), QDateTime(QDate(2025, 7, 1), QTime(22, 0), Qt::UTC));
}

// A private session bus, with the notification service (when served) on its own thread.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With --nofork the daemon stays the process started here, so terminate() reaches it
        // later. It prints its address once it is ready, and that line is what the connections
        // need.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        serviceThread.start();
        QDBusConnection::connectToBus(address, "service-side");
        QDBusConnection::connectToBus(address, "app-side");
        ASSERT_TRUE(appBus().isConnected());
        // Installed before a test makes its centre, so that the centre finds the manual clock and
        // scheduler. TearDown takes both out again before these members are destroyed.
        Clock::setCurrent(&clock);
        Scheduler::setMainQueue(&scheduler);
    }

    void TearDown() override
    {
        Scheduler::setMainQueue(nullptr);
        Clock::setCurrent(nullptr);
        QDBusConnection::disconnectFromBus("service-side");
        QDBusConnection::disconnectFromBus("app-side");
        // The fake lives on the service thread and must be deleted there, so the pointer gives it
        // up instead of deleting it here. The deletion is posted before quit(), and the thread
        // carries it out before it ends.
        if (service)
            service.release()->deleteLater();
        serviceThread.quit();
        serviceThread.wait();
        daemon.terminate();
        daemon.waitForFinished();
    }

    static QDBusConnection serviceBus() { return QDBusConnection("service-side"); }
    static QDBusConnection appBus() { return QDBusConnection("app-side"); }

    // Puts the fake on the bus and returns it; the fixture keeps ownership. The object is exported
    // and moved to its thread before the service name is claimed, so whoever sees the name finds
    // it ready. On its own thread it can answer while the test thread waits for a reply.
    FakeNotifications* serve()
    {
        auto* served = new FakeNotifications;
        service.reset(served);
        EXPECT_TRUE(serviceBus().registerObject("/org/freedesktop/Notifications", served, QDBusConnection::ExportAllSlots));
        served->moveToThread(&serviceThread);
        EXPECT_TRUE(serviceBus().registerService(DesktopNotificationCenter::serviceName));
        return served;
    }

    QString pendingFile() const { return folder.filePath("data/pending-notifications.json"); }

    QTemporaryDir folder;
    QProcess daemon;
    QThread serviceThread;
    std::unique_ptr<FakeNotifications> service;
    ManualClock clock{start};
    // Takes the clock declared above it, so the order of these two members matters.
    ManualClockScheduler scheduler{clock};
};

TEST_F(DesktopNotificationsTest, ADueRequestIsShownOnceAndCanBeWithdrawn)
{
    FakeNotifications* fake = serve();
    DesktopNotificationCenter center(pendingFile(), appBus());
    EXPECT_TRUE(center.isAuthorized());
    ASSERT_TRUE(center.add(request("daily-writing-reminder-2025-03-07", QDate(2025, 3, 7), QTime(18, 0))));
    ASSERT_TRUE(center.add(request("daily-writing-reminder-2025-03-08", QDate(2025, 3, 8), QTime(18, 0))));

    // From 10:00 this leads to 17:59, one minute short of the first request; the next step passes
    // 18:00. The request for the following day stays pending.
    scheduler.advance(std::chrono::hours(7) + std::chrono::minutes(59));
    EXPECT_TRUE(fake->shown().isEmpty());
    scheduler.advance(std::chrono::minutes(2));
    ASSERT_EQ(fake->shown().size(), 1);
    EXPECT_EQ(fake->shown()[0].application, "Tarnwicket");
    EXPECT_EQ(fake->shown()[0].summary, "Time to Write");
    EXPECT_EQ(fake->shown()[0].body, "It's time for your daily writing session. A little every day builds the habit.");
    EXPECT_EQ(center.pendingRequests().size(), 1);

    center.removeDeliveredNotifications({"daily-writing-reminder-2025-03-07"});
    EXPECT_EQ(fake->closed(), QList<uint>{41});
    scheduler.advance(std::chrono::minutes(30));
    EXPECT_EQ(fake->shown().size(), 1) << "shown once";
}

TEST_F(DesktopNotificationsTest, PendingRequestsOutliveTheCentreButNotTheirTime)
{
    {
        DesktopNotificationCenter center(pendingFile(), appBus());
        center.add(request("a", QDate(2025, 3, 7), QTime(12, 0)));
        center.add(request("b", QDate(2025, 3, 9), QTime(9, 30)));
    }
    {
        DesktopNotificationCenter again(pendingFile(), appBus());
        EXPECT_EQ(again.pendingRequests().size(), 2);
        // The second centre reads the requests from the file, in the order they were added and
        // with every field intact.
        EXPECT_EQ(again.pendingRequests()[1], request("b", QDate(2025, 3, 9), QTime(9, 30)));
    }
    // The program was not running at noon: that one is dropped, not shown late.
    FakeNotifications* fake = serve();
    clock.set(QDateTime(QDate(2025, 3, 7), QTime(13, 0), Qt::LocalTime));
    // Made at 13:00 with the service already running, so a late showing of the noon request would
    // be recorded. The request for 9 March is kept.
    DesktopNotificationCenter later(pendingFile(), appBus());
    EXPECT_EQ(later.pendingRequests().size(), 1);
    scheduler.advance(std::chrono::minutes(5));
    EXPECT_TRUE(fake->shown().isEmpty());
}

TEST_F(DesktopNotificationsTest, TheWallClockTimeHoldsAcrossAChangeOfZone)
{
    FakeNotifications* fake = serve();
    const ScopedTimeZone berlin("Europe/Berlin");
    // The clock keeps the moment (09:00 UTC), whatever the zone.
    clock.set(QDateTime(QDate(2025, 3, 7), QTime(10, 0), Qt::LocalTime).toUTC());
    DesktopNotificationCenter center(pendingFile(), appBus());
    // The request holds a date and a time without a zone. Tied to Berlin's 18:00, it would still
    // be eight hours away after the change.
    center.add(request("x", QDate(2025, 3, 7), QTime(18, 0)));
    const ScopedTimeZone tokyo("Asia/Tokyo");
    // 10:00 in Berlin is 18:00 in Tokyo: the request is due now, by the minute check.
    scheduler.advance(std::chrono::minutes(1));
    EXPECT_EQ(fake->shown().size(), 1);
}

TEST_F(DesktopNotificationsTest, ADamagedFileReadsAsEmptyAndIsRewritten)
{
    TestFiles::write(pendingFile(), "{ not json");
    DesktopNotificationCenter center(pendingFile(), appBus());
    EXPECT_TRUE(center.pendingRequests().isEmpty());
    // Removes nothing, but still writes the file, which replaces the damaged text with an empty
    // list.
    center.removePendingRequests({});
    EXPECT_EQ(TestFiles::read(pendingFile()), "[]");
}

TEST_F(DesktopNotificationsTest, WithoutAServiceNothingBreaks)
{
    DesktopNotificationCenter center(pendingFile(), appBus());
    EXPECT_FALSE(center.isAuthorized());
    // Comes due with no service to show it, and leaves the pending list all the same instead of
    // being tried again.
    center.add(request("x", QDate(2025, 3, 7), QTime(10, 1)));
    scheduler.advance(std::chrono::minutes(2));
    center.removeDeliveredNotifications({"x"});
    EXPECT_TRUE(center.pendingRequests().isEmpty());

    // No connection was opened under this name, so this one is not connected at all, unlike the
    // one above, which has a bus without the service.
    DesktopNotificationCenter unconnected(folder.filePath("other.json"), QDBusConnection("no-such-bus"));
    EXPECT_FALSE(unconnected.isAuthorized());
    unconnected.add(request("y", QDate(2025, 3, 7), QTime(10, 5)));
    // Nothing is checked after this: the test is that a request coming due without a connection
    // does no harm.
    scheduler.advance(std::chrono::minutes(5));
}

TEST(DayChangeWatcher, MidnightAndTheMinuteCheck)
{
    ManualClock clock(QDateTime(QDate(2025, 3, 7), QTime(23, 58), Qt::LocalTime));
    const ScopedClock scopedClock(clock);
    ManualClockScheduler scheduler(clock);
    const ScopedScheduler scopedScheduler(scheduler);
    // Made after the scoped clock and scheduler are in place, and destroyed before they are taken
    // out.
    DayChangeWatcher watcher;
    QSignalSpy changed(&watcher, &DayChangeWatcher::dayChanged);
    scheduler.advance(std::chrono::minutes(1));
    EXPECT_EQ(changed.count(), 0);
    scheduler.advance(std::chrono::minutes(2));
    // It is now 00:01. The midnight timer and the minute check have both had their chance, yet the
    // change is reported once.
    EXPECT_EQ(changed.count(), 1);
    // A jump of the clock (a suspend): the checks that come due see the new day.
    clock.set(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::LocalTime));
    scheduler.advance(std::chrono::minutes(1));
    // A lower bound, as more than one check may come due after the jump. The count is then kept to
    // show that the two hours up to 11:01 add nothing.
    EXPECT_GE(changed.count(), 2);
    const qsizetype seen = changed.count();
    scheduler.advance(std::chrono::hours(2));
    EXPECT_EQ(changed.count(), seen) << "no change within the day";
}

}  // namespace

#include "NotificationCenterTest.moc"
