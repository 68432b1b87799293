/*
 * Splits the seconds into hours, minutes and seconds, picks the units worth showing and lets ICU
 * join them in the locale's short form. If ICU reports an error, the same units are joined with
 * fixed English suffixes.
 */
#include "DurationText.h"

#include "LocaleDates.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <array>
#include <vector>

namespace {

struct Unit {
    qint64 value;
    icu::MeasureUnit* (*make)(UErrorCode&);
    const char* fallbackSuffix;
};

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

QString durationText(qint64 seconds, const QLocale& locale)
{
    if (seconds <= 0)
        return QStringLiteral("\u2014");
    const std::array<Unit, 3> units{{
        {seconds / 3600, &icu::MeasureUnit::createHour, " hr"},
        {seconds / 60 % 60, &icu::MeasureUnit::createMinute, " min"},
        {seconds % 60, &icu::MeasureUnit::createSecond, " sec"},
    }};
    std::size_t first = 0;
    // Stops within the array because seconds is positive here, so at least one of the three values
    // isn't zero.
    while (units[first].value == 0)
        ++first;
    std::vector<const Unit*> shown;
    // A zero unit still takes up its place: 3605 seconds are 1, 0 and 5, so hours and minutes are
    // looked at and only the hour is shown.
    for (std::size_t i = first; i < units.size() && i < first + 2; ++i) {
        if (units[i].value != 0)
            shown.push_back(&units[i]);
    }

    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icu::Locale(LocaleDates::icuName(locale).constData()), UMEASFMT_WIDTH_SHORT, status);
    std::vector<icu::Measure> measures;
    measures.reserve(shown.size());
    // Each Measure takes ownership of the unit that make() creates. An error stays in status and
    // leads to the fallback below.
    for (const Unit* unit : shown)
        measures.emplace_back(icu::Formattable(int64_t(unit->value)), unit->make(status), status);
    icu::UnicodeString text;
    icu::FieldPosition position;
    if (U_SUCCESS(status))
        format.formatMeasures(measures.data(), int32_t(measures.size()), text, position, status);
    if (U_SUCCESS(status))
        return fromIcu(text);
    QStringList parts;
    for (const Unit* unit : shown)
        parts.append(locale.toString(unit->value) + QLatin1String(unit->fallbackSuffix));
    return parts.join(QStringLiteral(", "));
}
