#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Locale-aware forms Qt does not offer, made with ICU.
namespace LocaleFormat {

// The abbreviated date of the locale without a time, "Mar 5, 2025" in US English.
QString abbreviatedDate(const QDate& date, const QLocale& locale);

// The abbreviated month and day, "Mar 7" in US English, "7. März" in German.
QString monthDay(const QDate& date, const QLocale& locale);

// A duration in hours and minutes with narrow unit names ("1h 5m" in US
// English); units of value zero are left out, a zero duration shows minutes.
QString hoursAndMinutes(qint64 hours, qint64 minutes, const QLocale& locale);

}  // namespace LocaleFormat
