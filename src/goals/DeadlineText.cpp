#include "DeadlineText.h"

#include "CalendarDays.h"
#include "LocaleFormat.h"

#include <QCoreApplication>

namespace GoalsManager {

QString deadlineText(const QDateTime& deadline, const QDateTime& now, const QLocale& locale)
{
    const QDate deadlineDay = CalendarDays::dayOf(deadline);
    const qint64 daysLeft = CalendarDays::dayOf(now).daysTo(deadlineDay);
    const QString date = LocaleFormat::abbreviatedDate(deadlineDay, locale);
    if (daysLeft < 0)
        return QCoreApplication::translate("GoalsManager", "Deadline passed: %1").arg(date);
    if (daysLeft == 0)
        return QCoreApplication::translate("GoalsManager", "Deadline: Today!");
    if (daysLeft == 1)
        return QCoreApplication::translate("GoalsManager", "Deadline: Tomorrow");
    if (daysLeft <= 10)
        return QCoreApplication::translate("GoalsManager", "Deadline: %1 (%2 days left)")
            .arg(date, QString::number(daysLeft));
    return QCoreApplication::translate("GoalsManager", "Deadline: %1").arg(date);
}

}  // namespace GoalsManager
