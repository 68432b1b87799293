/*
 * Floors a number of seconds, splits it into hours, minutes and seconds, and lets ICU join the
 * parts with the unit names and separators of the locale.
 */
#include "RecordingLength.h"

#include "LocaleDates.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <cmath>
#include <vector>

namespace AudioTranscriber {

QString lengthText(double seconds, const QLocale& locale)
{
    const qint64 whole = qint64(std::floor(std::max(seconds, 0.0)));
    // 3903.7 is floored to 3903 and gives 1, 5 and 3; a negative length counts as 0.
    const qint64 values[3] = {whole / 3600, whole / 60 % 60, whole % 60};

    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icu::Locale(LocaleDates::icuName(locale).constData()), UMEASFMT_WIDTH_SHORT, status);
    std::vector<icu::Measure> measures;
    for (int unit = 0; unit < 3; ++unit) {
        // Zero seconds are kept when the whole length is zero, so the list is never empty: 3600
        // gives hours alone, 0 gives zero seconds.
        if (values[unit] == 0 && !(unit == 2 && whole == 0))
            continue;
        icu::MeasureUnit* measureUnit = unit == 0   ? icu::MeasureUnit::createHour(status)
                                        : unit == 1 ? icu::MeasureUnit::createMinute(status)
                                                    : icu::MeasureUnit::createSecond(status);
        // The Measure adopts the unit, so it must not be deleted here.
        measures.emplace_back(icu::Formattable(int64_t(values[unit])), measureUnit, status);
    }
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(measures.data(), int32_t(measures.size()), text, position, status);
    // ICU calls do nothing once status holds an error, so one check at the end is enough.
    if (U_SUCCESS(status))
        return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    return locale.toString(whole) + QStringLiteral(" s");
}

}  // namespace AudioTranscriber
