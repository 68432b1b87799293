/*
 * Keeps notification requests in a JSON file and shows each one through the desktop's notification
 * service over D-Bus when its local time comes. Changes to the pending list are saved, and arm()
 * then schedules a single task for the earliest request. That task and a check every minute both
 * run deliverDueRequests(), which moves due requests out of the list, shows them and arms again.
 * The ids the service returns are held in memory only, so that shown notifications can be closed
 * later.
 */
#include "DesktopNotificationCenter.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "FileBytes.h"
#include "WallClockTime.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <memory>

namespace {

constexpr auto minute = std::chrono::minutes(1);
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

// Not owned; null selects the desktop centre that current() makes.
NotificationCenter* installed = nullptr;

QDateTime fireMoment(const NotificationRequest& request)
{
    // Worked out at each use, because a request stores a calendar date and a wall-clock time, not
    // an instant.
    return WallClockTime::resolve(request.date, request.time);
}

QJsonObject toJson(const NotificationRequest& request)
{
    return {{"identifier", request.identifier},
            {"title", request.title},
            {"body", request.body},
            {"thread", request.threadIdentifier},
            {"year", request.date.year()},
            {"month", request.date.month()},
            {"day", request.date.day()},
            {"hour", request.time.hour()},
            {"minute", request.time.minute()}};
}

std::optional<NotificationRequest> fromJson(const QJsonObject& object)
{
    NotificationRequest request;
    request.identifier = object.value("identifier").toString();
    request.title = object.value("title").toString();
    request.body = object.value("body").toString();
    request.threadIdentifier = object.value("thread").toString();
    request.date = QDate(object.value("year").toInt(), object.value("month").toInt(), object.value("day").toInt());
    // The -1 defaults make a missing hour or minute an invalid time; 0 would pass as midnight. A
    // missing month or day reads as 0, which is already invalid.
    request.time = QTime(object.value("hour").toInt(-1), object.value("minute").toInt(-1));
    if (request.identifier.isEmpty() || !request.date.isValid() || !request.time.isValid())
        return std::nullopt;
    return request;
}

}  // namespace

NotificationCenter& NotificationCenter::current()
{
    if (installed)
        return *installed;
    // Made on first use, so the pending file is not read and the session bus not opened while
    // another centre is installed.
    static std::unique_ptr<DesktopNotificationCenter> desktop;
    if (!desktop)
        desktop = std::make_unique<DesktopNotificationCenter>(DesktopNotificationCenter::defaultPendingFile(),
                                                              QDBusConnection::sessionBus());
    return *desktop;
}

void NotificationCenter::setCurrent(NotificationCenter* center)
{
    installed = center;
}

DesktopNotificationCenter::DesktopNotificationCenter(QString pendingFile, QDBusConnection bus)
    : m_pendingFile(std::move(pendingFile)), m_bus(std::move(bus))
{
    load();
    // What came due while the program was not running is not shown late.
    const QDateTime now = Clock::current().now();
    const qsizetype before = m_pending.size();
    // A request for 09:00 is dropped when the program starts at 09:30, and also when it starts at
    // 09:00 exactly.
    m_pending.removeIf([&](const NotificationRequest& request) { return fireMoment(request) <= now; });
    if (m_pending.size() != before)
        save();
    arm();
    armMinuteCheck();
}

DesktopNotificationCenter::~DesktopNotificationCenter()
{
    Scheduler::mainQueue().cancel(m_nextTask);
    Scheduler::mainQueue().cancel(m_minuteTask);
}

QString DesktopNotificationCenter::defaultPendingFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("pending-notifications.json"));
}

bool DesktopNotificationCenter::isAuthorized()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    QDBusConnectionInterface* bus = m_bus.interface();
    // The service counts as available when it is running, or when the bus can start it on demand.
    if (bus->isServiceRegistered(serviceName).value())
        return true;
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(serviceName);
}

bool DesktopNotificationCenter::add(const NotificationRequest& request)
{
    if (request.identifier.isEmpty() || !request.date.isValid() || !request.time.isValid())
        return false;
    // Kept so that a failed write can be undone: the list in memory then still matches the old
    // file, and the scheduled task stays right.
    const QList<NotificationRequest> previous = m_pending;
    // A request with the same identifier is replaced, so adding again reschedules it instead of
    // showing it twice.
    m_pending.removeIf([&](const NotificationRequest& pending) { return pending.identifier == request.identifier; });
    m_pending.append(request);
    if (!save()) {
        m_pending = previous;
        return false;
    }
    arm();
    return true;
}

void DesktopNotificationCenter::removePendingRequests(const QStringList& identifiers)
{
    const qsizetype before = m_pending.size();
    m_pending.removeIf([&](const NotificationRequest& request) { return identifiers.contains(request.identifier); });
    // Written even when nothing was removed, so a damaged file is replaced.
    save();
    // The scheduled task depends only on the list, so it stays valid when nothing was removed.
    if (m_pending.size() != before)
        arm();
}

void DesktopNotificationCenter::removeDeliveredNotifications(const QStringList& identifiers)
{
    for (const QString& identifier : identifiers) {
        const auto found = m_delivered.constFind(identifier);
        if (found == m_delivered.cend())
            continue;
        // Without a bus the notification cannot be closed, but its entry is still forgotten below.
        if (m_bus.isConnected())
            m_bus.call(QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("CloseNotification"))
                           << found.value());
        m_delivered.erase(found);
    }
}

void DesktopNotificationCenter::deliverDueRequests()
{
    const QDateTime now = Clock::current().now();
    QList<NotificationRequest> due;
    // Due requests are moved to their own list and shown after the loop, in the order they were
    // added, not by time. One save then covers them all.
    m_pending.removeIf([&](const NotificationRequest& request) {
        if (fireMoment(request) > now)
            return false;
        due.append(request);
        return true;
    });
    if (!due.isEmpty()) {
        save();
        for (const NotificationRequest& request : std::as_const(due))
            show(request);
    }
    // Needed even when nothing was due: a task that fired early is used up, and without a new one
    // only the minute check would be left.
    arm();
}

void DesktopNotificationCenter::load()
{
    const std::optional<QByteArray> bytes = FileBytes::read(m_pendingFile);
    if (!bytes)
        return;
    // A damaged file reads as no requests; the next change rewrites it.
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    for (const QJsonValue& value : document.array()) {
        // A row that fromJson() rejects is skipped on its own; the others still load.
        if (const std::optional<NotificationRequest> request = fromJson(value.toObject()))
            m_pending.append(*request);
    }
}

bool DesktopNotificationCenter::save() const
{
    QJsonArray requests;
    for (const NotificationRequest& request : m_pending)
        requests.append(toJson(request));
    // The folder may not exist before the first save. If it cannot be made, the write below fails
    // and reports it.
    QDir().mkpath(QFileInfo(m_pendingFile).path());
    return AtomicFile::write(m_pendingFile, QJsonDocument(requests).toJson(QJsonDocument::Compact)).ok();
}

void DesktopNotificationCenter::arm()
{
    Scheduler& scheduler = Scheduler::mainQueue();
    scheduler.cancel(m_nextTask);
    m_nextTask = 0;
    std::optional<QDateTime> next;
    // Only the earliest moment gets a task; the later ones are armed after it has run. With
    // requests for 10:00 and 09:00 at 08:30, the wait is 30 minutes, or 1,800,000 ms.
    for (const NotificationRequest& request : std::as_const(m_pending)) {
        const QDateTime moment = fireMoment(request);
        if (!next || moment < *next)
            next = moment;
    }
    if (!next)
        return;
    // A moment already past gives a wait of zero, so it is delivered as soon as the scheduler
    // runs.
    const qint64 wait = std::max<qint64>(0, Clock::current().now().msecsTo(*next));
    m_nextTask = scheduler.schedule(std::chrono::milliseconds(wait), [this] {
        // The running task is spent, so its id is cleared before arm() is reached again.
        m_nextTask = 0;
        deliverDueRequests();
    });
}

void DesktopNotificationCenter::armMinuteCheck()
{
    // Catches what the single task misses, such as a changed clock. Each pass also makes arm()
    // measure the wait anew, so a wrong wait is corrected at the next check.
    m_minuteTask = Scheduler::mainQueue().schedule(minute, [this] {
        armMinuteCheck();
        deliverDueRequests();
    });
}

void DesktopNotificationCenter::show(const NotificationRequest& request)
{
    // The request has already left the pending list, so without a bus it is not shown later
    // either.
    if (!m_bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!request.threadIdentifier.isEmpty())
        hints.insert(QStringLiteral("x-tarnwicket-thread"), request.threadIdentifier);
    // Order and types must match the Notify signature, hence the explicit uint and int. The 0 asks
    // for a new notification instead of replacing one, and -1 leaves the display time to the
    // service.
    notify << applicationName << uint(0) << QString() << request.title << request.body << QStringList() << hints << int(-1);
    const QDBusReply<uint> reply = m_bus.call(notify);
    // The id is the only handle for closing the notification later, so it is stored only from a
    // valid reply. Showing the same identifier again overwrites the older id.
    if (reply.isValid())
        m_delivered.insert(request.identifier, reply.value());
}
