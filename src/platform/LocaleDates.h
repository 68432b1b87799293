#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates in the forms ICU gives a locale, which Qt's formats do not offer.
namespace LocaleDates {

// The date in the locale's best pattern for an ICU skeleton ("MMMd",
// "jmm", "EEEdMMMyjmm"), in local time.
QString withSkeleton(const QDateTime& date, const QString& skeleton, const QLocale& locale = QLocale());

// How long ago (or ahead) the date is, in the largest whole unit, with the
// locale's named forms where it has them ("yesterday", "now") and full unit
// names otherwise ("3 hours ago").
QString relative(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());

// The locale's name as ICU takes it. The "C" locale of a system set to no
// language reads as American English: ICU's root locale has no plural forms
// ("1 minutes ago") and no names of months.
QByteArray icuName(const QLocale& locale);

}  // namespace LocaleDates
