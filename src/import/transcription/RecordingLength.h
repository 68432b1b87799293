#pragma once

#include <QLocale>
#include <QString>

namespace AudioTranscriber {

// A recording's length in hours, minutes and seconds with abbreviated unit
// names, units of value zero left out and no fraction ("1 hr, 5 min, 3 sec"
// in English). A length under a second shows seconds.
QString lengthText(double seconds, const QLocale& locale = QLocale());

}  // namespace AudioTranscriber
