/*
 * Runs PortalColorScheme against a fake settings portal on a private D-Bus daemon. The fixture
 * starts the daemon and opens two named connections to it, one for the portal and one for the
 * reader. serve() exports a fake on the first and moves it to a second thread, where it can answer
 * while the main thread blocks in a call. Changes come back as SettingChanged signals. The last
 * test needs no bus and checks how a single value is judged.
 */
#include "PortalColorScheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// Stand-ins for the desktop's settings portal. Current portals answer
// ReadOne with the value in one variant; older ones only have Read, which
// wraps it in a second variant.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Starts at the one value that counts as dark, so the first read already differs from the
    // light result given without a portal.
    uint scheme = 1;

public slots:
    QDBusVariant ReadOne(const QString& settingsNamespace, const QString& key)
    {
        // Any other request gets a string in place of the number, so a reader that asks for the
        // wrong namespace or key doesn't see dark.
        if (settingsNamespace != "org.freedesktop.appearance" || key != "color-scheme")
            return QDBusVariant(QString());
        return QDBusVariant(scheme);
    }
    void announce(uint value)
    {
        // Stored before the signal goes out, so a reader that asks again on the signal gets the
        // new value.
        scheme = value;
        emit SettingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(value));
    }
    void announceOther()
    {
        emit SettingChanged("org.freedesktop.appearance", "accent-color", QDBusVariant(1u));
    }

signals:
    void SettingChanged(const QString& settingsNamespace, const QString& key, const QDBusVariant& value);
};

// Has no ReadOne, so that call fails with an error and the reader must fall back to Read.
class OldFakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public slots:
    QDBusVariant Read(const QString&, const QString&)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(1u)));
    }
};

namespace {

// A private session bus for one test, with the portal served from its own
// thread (a blocking call from the main thread could not be answered there).
class PortalColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With --nofork the daemon stays the child process that TearDown terminates. Its address
        // arrives as one line on standard output, so the connections can't be opened before that
        // line is read.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        portalThread.start();
        QDBusConnection::connectToBus(address, "portal-side");
        QDBusConnection::connectToBus(address, "app-side");
        ASSERT_TRUE(portalBus().isConnected());
        ASSERT_TRUE(appBus().isConnected());
    }

    void TearDown() override
    {
        // The order matters. release() gives the object up to the deletion pending in its own
        // thread, so the unique_ptr doesn't delete it again from this one. The thread must have
        // finished before the fixture destroys it, as destroying a running QThread aborts. No
        // portal exists if a test served none or SetUp failed early.
        QDBusConnection::disconnectFromBus("portal-side");
        QDBusConnection::disconnectFromBus("app-side");
        if (portal)
            portal.release()->deleteLater();  // in its own thread, as it stops
        portalThread.quit();
        portalThread.wait();
        daemon.terminate();
        daemon.waitForFinished();
    }

    static QDBusConnection portalBus() { return QDBusConnection("portal-side"); }
    static QDBusConnection appBus() { return QDBusConnection("app-side"); }

    // Exports the object first, then moves it to its thread, and claims the service name last, so
    // the name appears on the bus only once there is an object to answer. The fixture keeps
    // ownership; the returned pointer is for calls by invokeMethod, which queue into the portal's
    // thread.
    template <typename Portal>
    Portal* serve()
    {
        auto* served = new Portal;
        portal.reset(served);
        // Registering gives the object helper children, which move with it.
        EXPECT_TRUE(portalBus().registerObject("/org/freedesktop/portal/desktop", served,
                                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        served->moveToThread(&portalThread);
        EXPECT_TRUE(portalBus().registerService("org.freedesktop.portal.Desktop"));
        return served;
    }

    QProcess daemon;
    QThread portalThread;
    std::unique_ptr<QObject> portal;
};

TEST_F(PortalColorSchemeTest, ReadsAndFollowsTheDesktop)
{
    FakePortal* portal = serve<FakePortal>();
    PortalColorScheme scheme(appBus());
    EXPECT_TRUE(scheme.prefersDark());

    // Created after the first read, so it counts later changes only.
    QSignalSpy changed(&scheme, &ColorSchemeSource::preferenceChanged);
    QMetaObject::invokeMethod(portal, "announce", Q_ARG(uint, 2));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(scheme.prefersDark());

    // Both calls are queued in this order, so the accent signal leaves before the scheme signal.
    // The expected count of 2 is the change to light and the change back to dark.
    QMetaObject::invokeMethod(portal, "announceOther");
    QMetaObject::invokeMethod(portal, "announce", Q_ARG(uint, 1));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.count(), 2) << "another setting is no change of scheme";
    EXPECT_TRUE(scheme.prefersDark());
}

TEST_F(PortalColorSchemeTest, AnOlderPortalIsAskedWithRead)
{
    serve<OldFakePortal>();
    EXPECT_TRUE(PortalColorScheme(appBus()).prefersDark());
}

TEST_F(PortalColorSchemeTest, NoPortalMeansLight)
{
    // The bus is running, but nobody owns the portal's name, so the read fails and light is the
    // fallback.
    EXPECT_FALSE(PortalColorScheme(appBus()).prefersDark());
}

TEST(PortalColorSchemeValue, OnlyOneMeansDark)
{
    EXPECT_TRUE(PortalColorScheme::isDarkPreference(1u));
    // The nested form is what Read of an older portal delivers. Other numbers, a string and an
    // invalid variant all count as not dark.
    EXPECT_TRUE(PortalColorScheme::isDarkPreference(QVariant::fromValue(QDBusVariant(1u))));
    EXPECT_FALSE(PortalColorScheme::isDarkPreference(0u));
    EXPECT_FALSE(PortalColorScheme::isDarkPreference(2u));
    EXPECT_FALSE(PortalColorScheme::isDarkPreference(QString("dark")));
    EXPECT_FALSE(PortalColorScheme::isDarkPreference(QVariant()));
}

}  // namespace

#include "PortalColorSchemeTest.moc"
