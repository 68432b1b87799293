#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// Local notifications: requests to show a notification at a wall-clock time
// on a date, kept pending until then. The time is kept as date components,
// so a request fires at the same wall-clock time after a change of time
// zone. Every call answers at once, on the main thread.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    QString threadIdentifier;
    QDate date;
    QTime time;  // hour and minute

    bool operator==(const NotificationRequest&) const = default;
};

class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;

    // Whether notifications can be shown now (the desktop has a service for them).
    virtual bool isAuthorized() = 0;
    virtual QList<NotificationRequest> pendingRequests() const = 0;
    // Replaces a pending request of the same identifier; false when it could not be kept.
    virtual bool add(const NotificationRequest& request) = 0;
    virtual void removePendingRequests(const QStringList& identifiers) = 0;
    // Withdraws notifications already shown.
    virtual void removeDeliveredNotifications(const QStringList& identifiers) = 0;

    // The process-wide centre: the desktop's unless a test installed another
    // (made on first use; main thread only).
    static NotificationCenter& current();
    // Installs a centre (nullptr restores the desktop's). The caller keeps
    // ownership and must outlive its use.
    static void setCurrent(NotificationCenter* center);
};
