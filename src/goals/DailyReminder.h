#pragma once

#include "ModelPtr.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The daily writing reminder: a rolling set of one-shot notifications for the
// coming days at the writer's chosen time, on each day they have not written
// yet. Rebuilt when it is turned on or off, its time changes, the program
// starts or the day changes; today's is withdrawn at the day's first words.
// Everything runs on the main thread, over the current clock, user defaults
// and notification centre. Reminders arrive only while the program runs.
namespace DailyReminder {

inline const QString enabledKey = QStringLiteral("daily_reminder_enabled");
inline const QString hourKey = QStringLiteral("daily_reminder_hour");
inline const QString minuteKey = QStringLiteral("daily_reminder_minute");
inline const QString identifierPrefix = QStringLiteral("daily-writing-reminder-");
// At most this many days ahead hold a reminder, of this many examined.
inline constexpr int scheduledDays = 14;
inline constexpr int examinedDays = 16;

// The stored time, or the next full hour when none is stored.
QTime storedReminderTime();
// Today at the stored time (a time the clock skips today gives the next).
QDateTime reminderTimeToday();
// Stores the hour and minute; reschedules when the reminder is on.
void setDailyReminderTime(QTime time);
// Turns the reminder on at the time (or the stored one) when notifications
// can be shown, and schedules it; false, and the reminder off, otherwise.
bool enableDailyReminder(std::optional<QTime> time = std::nullopt);
// Turns the reminder off and withdraws every pending reminder.
void disableDailyReminder();
bool notificationsAuthorized();
// Opens the desktop's notification settings; false when none is installed,
// so that the caller can hide its link.
bool openNotificationSettings();
// Whether the desktop's notification settings are installed (the link to
// them is offered only then).
bool hasNotificationSettings();
// Rebuilds the pending reminders from scratch.
void rescheduleDailyReminder();
// Withdraws today's pending and shown reminder, once a day.
void removeTodaysReminder();
// Remembers the library (weakly); the first call also starts watching the
// day and the writing activity, and reschedules.
void startDailyReminderUpkeep(const WorkspacePtr& workspace);
// "daily-writing-reminder-2025-03-07" for 7 March 2025.
QString dailyReminderIdentifier(QDate date);

// Forgets the upkeep and the day's removal (for tests).
void resetForTesting();

}  // namespace DailyReminder
