/*
 * Formats dates through ICU's C interface and falls back to Qt's short local-time format when an
 * ICU step reports failure. Both formatters get their locale name from the same helper, open their
 * ICU objects for that one call, and copy the text out of a fixed stack buffer. The unique_ptr
 * deleters close those objects on the early returns too.
 */
#include "LocaleDates.h"

#include <QTimeZone>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ureldatefmt.h>

#include <memory>

namespace LocaleDates {

namespace {

QString fromIcu(const UChar* text, int32_t length)
{
    // The explicit length matters: ICU leaves out the terminator when the text exactly fills its
    // buffer, and reports that as a warning, not a failure.
    return QString(reinterpret_cast<const QChar*>(text), length);
}

const UChar* toIcu(const QString& text)
{
    // Points into the string's own storage, so the string must stay alive and unchanged while ICU
    // reads it.
    return reinterpret_cast<const UChar*>(text.utf16());
}

}  // namespace

QString withSkeleton(const QDateTime& date, const QString& skeleton, const QLocale& locale)
{
    const QByteArray localeName = icuName(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UDateTimePatternGenerator, decltype(&udatpg_close)> generator(
        udatpg_open(localeName.constData(), &status), udatpg_close);
    if (U_FAILURE(status))
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    UChar pattern[128];
    // A pattern longer than the buffer sets a failing status, so it ends in the Qt fallback and is
    // never used cut short.
    const int32_t patternLength =
        udatpg_getBestPattern(generator.get(), toIcu(skeleton), int32_t(skeleton.size()), pattern, 128, &status);
    if (U_FAILURE(status))
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    // ICU keeps the zone it saw first; name the current one.
    const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    std::unique_ptr<UDateFormat, decltype(&udat_close)> format(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, localeName.constData(), toIcu(zone), int32_t(zone.size()), pattern,
                  patternLength, &status),
        udat_close);
    if (U_FAILURE(status))
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    UChar text[256];
    // ICU takes milliseconds since the epoch, so the zone the date carries has no effect; the zone
    // given to udat_open sets the clock time shown.
    const int32_t length = udat_format(format.get(), UDate(date.toMSecsSinceEpoch()), text, 256, nullptr, &status);
    return U_FAILURE(status) ? locale.toString(date.toLocalTime(), QLocale::ShortFormat) : fromIcu(text, length);
}

QByteArray icuName(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QByteArrayLiteral("en_US") : locale.name().toLatin1();
}

QString relative(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    // Negative for a date in the past. The magnitude picks the unit, while the signed value keeps
    // the direction.
    const qint64 seconds = now.secsTo(date);
    const qint64 magnitude = std::abs(seconds);
    struct Step {
        qint64 size;
        URelativeDateTimeUnit unit;
    };
    // The largest unit the distance fills once.
    static const Step steps[] = {{365 * 86400, UDAT_REL_UNIT_YEAR}, {30 * 86400, UDAT_REL_UNIT_MONTH},
                                 {7 * 86400, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
                                 {3600, UDAT_REL_UNIT_HOUR},        {60, UDAT_REL_UNIT_MINUTE}};
    double amount = double(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const Step& step : steps) {
        if (magnitude >= step.size) {
            // Integer division drops the remainder towards zero: 3 h 59 min ago is -14340 s, and
            // -14340 / 3600 gives -3 hours, not -4. Distances under a minute match no step and
            // stay in seconds.
            amount = double(seconds / step.size);
            unit = step.unit;
            break;
        }
    }
    const QByteArray localeName = icuName(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<URelativeDateTimeFormatter, decltype(&ureldatefmt_close)> formatter(
        ureldatefmt_open(localeName.constData(), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, &status),
        ureldatefmt_close);
    if (U_FAILURE(status))
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    UChar text[128];
    const int32_t length = ureldatefmt_format(formatter.get(), amount, unit, text, 128, &status);
    return U_FAILURE(status) ? locale.toString(date.toLocalTime(), QLocale::ShortFormat) : fromIcu(text, length);
}

}  // namespace LocaleDates
