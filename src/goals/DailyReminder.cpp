#include "DailyReminder.h"

#include "Clock.h"
#include "DayChangeWatcher.h"
#include "NotificationCenter.h"
#include "ProjectActivity.h"
#include "UserDefaults.h"
#include "WallClockTime.h"
#include "Workspace.h"
#include "WritingActivityMonitor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace DailyReminder {
namespace {

struct Upkeep {
    std::weak_ptr<Workspace> workspace;
    std::unique_ptr<DayChangeWatcher> dayWatcher;
    QMetaObject::Connection writingObserver;
    std::optional<QString> lastRemovedIdentifier;
};

Upkeep& upkeep()
{
    static Upkeep state;
    return state;
}

bool isEnabled()
{
    return UserDefaults::standard().boolValue(enabledKey).value_or(false);
}

bool writtenToday()
{
    const std::shared_ptr<Workspace> workspace = upkeep().workspace.lock();
    return workspace && GoalsManager::wordsToday(*workspace) >= 1;
}

NotificationRequest reminderRequest(QDate date, QTime time)
{
    return {dailyReminderIdentifier(date),
            QCoreApplication::translate("DailyReminder", "Time to Write"),
            QCoreApplication::translate("DailyReminder",
                                        "It's time for your daily writing session. A little every day builds the habit."),
            QStringLiteral("daily-writing-reminder"),
            date,
            time};
}

}  // namespace

QString dailyReminderIdentifier(QDate date)
{
    return identifierPrefix + QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QTime storedReminderTime()
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (defaults.contains(hourKey))
        return QTime(int(defaults.integerValue(hourKey).value_or(0)), int(defaults.integerValue(minuteKey).value_or(0)));
    const int nextHour = (Clock::current().now().toLocalTime().time().hour() + 1) % 24;
    return QTime(nextHour, 0);
}

QDateTime reminderTimeToday()
{
    const QTime time = storedReminderTime();
    if (!time.isValid())
        return Clock::current().now().toLocalTime();
    return WallClockTime::resolve(Clock::current().today(), time);
}

void setDailyReminderTime(QTime time)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(hourKey, time.isValid() ? time.hour() : 9);
    defaults.setValue(minuteKey, time.isValid() ? time.minute() : 0);
    if (isEnabled())
        rescheduleDailyReminder();
}

bool enableDailyReminder(std::optional<QTime> time)
{
    if (!notificationsAuthorized()) {
        UserDefaults::standard().setValue(enabledKey, false);
        return false;
    }
    setDailyReminderTime(time.value_or(reminderTimeToday().time()));
    UserDefaults::standard().setValue(enabledKey, true);
    rescheduleDailyReminder();
    return true;
}

void disableDailyReminder()
{
    UserDefaults::standard().setValue(enabledKey, false);
    rescheduleDailyReminder();
}

bool notificationsAuthorized()
{
    return NotificationCenter::current().isAuthorized();
}

namespace {

// The desktop's notification settings: the program, its panel argument.
std::optional<std::pair<QString, QString>> notificationSettingsProgram()
{
    const std::pair<QString, QString> panels[] = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("notifications")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")},
    };
    for (const auto& [program, panel] : panels) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return std::pair{path, panel};
    }
    return std::nullopt;
}

}  // namespace

bool hasNotificationSettings()
{
    return notificationSettingsProgram().has_value();
}

bool openNotificationSettings()
{
    const auto program = notificationSettingsProgram();
    return program && QProcess::startDetached(program->first, {program->second});
}

void rescheduleDailyReminder()
{
    // The centre answers at once, so one rescheduling always ends before the
    // next begins: a quick change of time followed by a disable leaves
    // nothing behind.
    NotificationCenter& center = NotificationCenter::current();
    QStringList ours;
    for (const NotificationRequest& request : center.pendingRequests()) {
        if (request.identifier.startsWith(identifierPrefix))
            ours.append(request.identifier);
    }
    center.removePendingRequests(ours);
    if (!isEnabled())
        return;

    const QDateTime now = Clock::current().now();
    const QTime time = storedReminderTime();
    QDate day = Clock::current().today();
    if (writtenToday())
        day = day.addDays(1);
    int scheduled = 0;
    for (int examined = 0; examined < examinedDays && scheduled < scheduledDays; ++examined, day = day.addDays(1)) {
        if (WallClockTime::resolve(day, time) <= now)
            continue;
        // A failed addition is dropped; the other days are still added.
        center.add(reminderRequest(day, time));
        ++scheduled;
    }
}

void removeTodaysReminder()
{
    if (!isEnabled())
        return;
    const QString identifier = dailyReminderIdentifier(Clock::current().today());
    if (upkeep().lastRemovedIdentifier == identifier)
        return;
    upkeep().lastRemovedIdentifier = identifier;
    NotificationCenter& center = NotificationCenter::current();
    center.removePendingRequests({identifier});
    center.removeDeliveredNotifications({identifier});
}

void startDailyReminderUpkeep(const WorkspacePtr& workspace)
{
    Upkeep& state = upkeep();
    state.workspace = workspace;
    if (state.dayWatcher)
        return;
    state.dayWatcher = std::make_unique<DayChangeWatcher>();
    QObject::connect(state.dayWatcher.get(), &DayChangeWatcher::dayChanged, [] { rescheduleDailyReminder(); });
    // Only writing counts: an import raises the revision without any words.
    state.writingObserver = QObject::connect(&WritingActivityMonitor::shared(), &WritingActivityMonitor::revisionChanged, [] {
        if (isEnabled() && writtenToday())
            removeTodaysReminder();
    });
    rescheduleDailyReminder();
}

void resetForTesting()
{
    Upkeep& state = upkeep();
    QObject::disconnect(state.writingObserver);
    state.dayWatcher.reset();
    state.workspace.reset();
    state.lastRemovedIdentifier.reset();
}

}  // namespace DailyReminder
