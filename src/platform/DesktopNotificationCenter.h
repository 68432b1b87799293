#pragma once

#include "NotificationCenter.h"
#include "Scheduler.h"

#include <QDBusConnection>
#include <QHash>

// Notifications on the Linux desktop: pending requests are kept in a JSON
// file of ours (written atomically) and shown while the program runs, over
// D-Bus to org.freedesktop.Notifications. A timer is armed on the main
// thread's scheduler for the next request, and a check every minute against
// the clock shows whatever is due, since timers drift across a suspend. A
// request whose time passed while the program was not running is dropped,
// not shown late. Nothing here logs or reports a failure: without a bus or
// a service, nothing is shown.
class DesktopNotificationCenter final : public NotificationCenter {
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString applicationName = QStringLiteral("Tarnwicket");

    DesktopNotificationCenter(QString pendingFile, QDBusConnection bus);
    ~DesktopNotificationCenter() override;
    DesktopNotificationCenter(const DesktopNotificationCenter&) = delete;
    DesktopNotificationCenter& operator=(const DesktopNotificationCenter&) = delete;

    // "pending-notifications.json" in the application's data folder.
    static QString defaultPendingFile();

    bool isAuthorized() override;
    QList<NotificationRequest> pendingRequests() const override { return m_pending; }
    bool add(const NotificationRequest& request) override;
    void removePendingRequests(const QStringList& identifiers) override;
    void removeDeliveredNotifications(const QStringList& identifiers) override;

    // Shows every request that is due and arms the timer for the next one.
    void deliverDueRequests();

private:
    void load();
    bool save() const;
    void arm();
    void armMinuteCheck();
    void show(const NotificationRequest& request);

    QString m_pendingFile;
    QDBusConnection m_bus;
    QList<NotificationRequest> m_pending;
    QHash<QString, uint> m_delivered;  // request identifier → the desktop's notification id
    Scheduler::TaskId m_nextTask = 0;
    Scheduler::TaskId m_minuteTask = 0;
};
