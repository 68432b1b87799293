/*
 * Keeps the state behind the reminder switch, time picker and notification alert, and passes the
 * work itself to DailyReminder. Whether the reminder is on is read from the defaults at each
 * question; the time and the three flags live in this object. The views learn of both kinds of
 * change through the one signal, changed().
 */
#include "ReminderSettings.h"

#include "DailyReminder.h"
#include "UserDefaults.h"

#include <QTimer>

ReminderSettings::ReminderSettings(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_reminderTime(DailyReminder::reminderTimeToday())
{
    connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == DailyReminder::enabledKey)
            emit changed();
    });
}

bool ReminderSettings::reminderOn() const
{
    return m_defaults.boolValue(DailyReminder::enabledKey).value_or(false);
}

bool ReminderSettings::reminderSwitchValue() const
{
    return reminderOn() || m_askingPermission;
}

void ReminderSettings::setReminderSwitch(bool on)
{
    if (m_askingPermission)
        return;
    if (!on) {
        DailyReminder::disableDailyReminder();
        return;
    }
    // Raised before the timer so that reminderSwitchValue() is true while the reminder itself is
    // still off.
    setAskingPermission(true);
    // The switch shows on before the answer comes.
    QTimer::singleShot(0, this, [this] {
        // On a refusal the alert flag is set first; once asking ends, the switch shows
        // reminderOn() again.
        if (!DailyReminder::enableDailyReminder(m_reminderTime.time())) {
            m_showNotificationsOff = true;
            emit changed();
        }
        setAskingPermission(false);
        refreshNotificationsBlocked();
    });
}

void ReminderSettings::pickReminderTime(const QDateTime& time)
{
    // The whole date and time is compared, though only the time of day is passed on.
    if (!reminderOn() || time == m_reminderTime)
        return;
    m_reminderTime = time;
    DailyReminder::setDailyReminderTime(time.time());
    emit changed();
}

void ReminderSettings::refreshNotificationsBlocked()
{
    // Emits only when the answer differs from the last one, which starts as not blocked.
    const bool blocked = !DailyReminder::notificationsAuthorized();
    if (blocked == m_notificationsBlocked)
        return;
    m_notificationsBlocked = blocked;
    emit changed();
}

void ReminderSettings::dismissNotificationsOff()
{
    if (!m_showNotificationsOff)
        return;
    m_showNotificationsOff = false;
    emit changed();
}

void ReminderSettings::setAskingPermission(bool asking)
{
    m_askingPermission = asking;
    emit changed();
}
