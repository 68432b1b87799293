#pragma once

#include <QDate>
#include <QDateTime>

// A day is a calendar day of the current time zone at the moment of the
// computation; its start is the first moment of that day (usually midnight,
// later when a clock change skips midnight).
namespace CalendarDays {

inline QDate dayOf(const QDateTime& time)
{
    return time.toLocalTime().date();
}

inline QDateTime startOf(const QDate& day)
{
    return day.startOfDay();
}

inline QDateTime startOfDayOf(const QDateTime& time)
{
    return startOf(dayOf(time));
}

}  // namespace CalendarDays
