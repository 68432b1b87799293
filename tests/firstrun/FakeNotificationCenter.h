/*
 * Keeps pending notification requests in a list that tests can read and set directly, and tracks
 * nothing as delivered.
 */
#pragma once

#include "NotificationCenter.h"

// A notification centre in memory that can refuse to show anything.
class FakeNotificationCenter final : public NotificationCenter {
public:
    bool authorized = true;
    QList<NotificationRequest> pending;

    bool isAuthorized() override { return authorized; }
    QList<NotificationRequest> pendingRequests() const override { return pending; }
    bool add(const NotificationRequest& request) override
    {
        // A request with the same identifier is replaced, so adding one twice leaves a single
        // entry, at the end.
        removePendingRequests({request.identifier});
        pending.append(request);
        return true;
    }
    void removePendingRequests(const QStringList& identifiers) override
    {
        pending.removeIf([&](const NotificationRequest& request) { return identifiers.contains(request.identifier); });
    }
    void removeDeliveredNotifications(const QStringList&) override {}
};
