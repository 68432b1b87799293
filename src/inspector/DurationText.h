#pragma once

#include <QLocale>
#include <QString>

// A duration as the inspector's Time rows show it: hours, minutes and
// seconds with the locale's short unit names ("1 hr, 5 min" in US English),
// at most two neighbouring units counted from the largest one that is not
// zero, units of value zero left out, no fractions; "—" for no time at all.
QString durationText(qint64 seconds, const QLocale& locale = QLocale());
