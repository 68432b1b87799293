#pragma once

#include <QDateTime>
#include <QObject>

class UserDefaults;

// The reminder half of the Goals tab: the switch, the time and what the
// tab shows when notifications are off. "daily_reminder_enabled" is read
// whenever asked, so a change made elsewhere shows at once; the reminder
// itself (storing, scheduling, asking) is DailyReminder's.
class ReminderSettings final : public QObject {
    Q_OBJECT
public:
    // Starts at today's stored reminder time.
    explicit ReminderSettings(UserDefaults& defaults, QObject* parent = nullptr);

    bool reminderOn() const;
    QDateTime reminderTime() const { return m_reminderTime; }
    bool notificationsBlocked() const { return m_notificationsBlocked; }
    bool showNotificationsOff() const { return m_showNotificationsOff; }
    bool askingPermission() const { return m_askingPermission; }

    // On while the reminder is on or permission is being asked for.
    bool reminderSwitchValue() const;
    // Off turns the reminder off. On shows the switch on at once and then,
    // from the event loop, turns the reminder on at the shown time; a
    // refusal raises the "notifications are off" alert. While the question
    // is open no flip is taken, so an answer never undoes a later choice.
    void setReminderSwitch(bool on);
    // The writer picked another time: stored (and rescheduled) while the
    // reminder is on; the picker takes no change while it is off.
    void pickReminderTime(const QDateTime& time);
    // Asks the notification centre whether notifications can be shown.
    void refreshNotificationsBlocked();
    // The alert was closed.
    void dismissNotificationsOff();

signals:
    void changed();

private:
    void setAskingPermission(bool asking);

    UserDefaults& m_defaults;
    QDateTime m_reminderTime;
    bool m_notificationsBlocked = false;
    bool m_showNotificationsOff = false;
    bool m_askingPermission = false;
};
