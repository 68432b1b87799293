/*
 * Formats dates and durations through ICU and hands them back as Qt strings. The two date
 * functions differ in the skeleton they pass to formatDate, which asks ICU for the locale's own
 * pattern and keeps the finished formatter for reuse, while a duration builds its formatter anew
 * on each call. ICU reports failure through a status code, and the public functions then fall back
 * to a plainer Qt form, so their callers get text and no error to handle.
 */
#include "LocaleFormat.h"

#include "LocaleDates.h"

#include <QDateTime>
#include <QHash>

#include <unicode/dtptngen.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <optional>

namespace LocaleFormat {

namespace {

icu::Locale icuLocale(const QLocale& locale)
{
    return icu::Locale(LocaleDates::icuName(locale).constData());
}

QString fromIcu(const icu::UnicodeString& text)
{
    // Both sides hold UTF-16, so the buffer is reinterpreted without conversion. The length is
    // passed because getBuffer() does not promise a terminating null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The date in the locale's best pattern for an ICU skeleton; the patterns
// are made once per locale, skeleton and thread.
std::optional<QString> formatDate(const QDate& date, const QLocale& locale, const char16_t* skeleton)
{
    // One cache a thread, because a SimpleDateFormat must not be used by two threads at once; this
    // way no lock is needed. The shared_ptr makes the values copyable, as QHash requires.
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formats;
    const QString key = locale.name() + u'/' + QString::fromUtf16(skeleton);
    // The lookup inserts a null entry for a new key. The early returns below leave it null, so a
    // failed build is tried again on the next call.
    std::shared_ptr<icu::SimpleDateFormat>& format = formats[key];
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale where = icuLocale(locale);
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(where, status));
        if (U_FAILURE(status))
            return std::nullopt;
        // ICU calls do nothing once the status holds a failure, so the single check after the
        // constructor covers the pattern lookup too.
        const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
        auto made = std::make_shared<icu::SimpleDateFormat>(pattern, where, status);
        if (U_FAILURE(status))
            return std::nullopt;
        // The day is already a local calendar day: format its noon in UTC so
        // no time-zone offset can move it to a neighbouring day.
        made->adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
        format = std::move(made);
    }
    icu::UnicodeString text;
    format->format(UDate(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

}  // namespace

QString abbreviatedDate(const QDate& date, const QLocale& locale)
{
    // The skeleton names only the fields wanted; their order and punctuation come from the locale.
    return formatDate(date, locale, u"yMMMd").value_or(locale.toString(date, QLocale::ShortFormat));
}

QString monthDay(const QDate& date, const QLocale& locale)
{
    return formatDate(date, locale, u"MMMd").value_or(locale.toString(date, QStringLiteral("MMM d")));
}

QString hoursAndMinutes(qint64 hours, qint64 minutes, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icuLocale(locale), UMEASFMT_WIDTH_NARROW, status);
    // Hours must stay first: the call below passes measures + 1 to show minutes alone. Each
    // Measure adopts the unit created for it.
    icu::Measure measures[2] = {
        icu::Measure(icu::Formattable(int64_t(hours)), icu::MeasureUnit::createHour(status), status),
        icu::Measure(icu::Formattable(int64_t(minutes)), icu::MeasureUnit::createMinute(status), status),
    };
    const bool showHours = hours != 0;
    // Minutes are forced on when there are no hours, so 0 and 0 still shows zero minutes, while 2
    // and 0 shows hours alone.
    const bool showMinutes = minutes != 0 || !showHours;
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(showHours ? measures : measures + 1, showHours && showMinutes ? 2 : 1, text, position,
                          status);
    if (U_SUCCESS(status))
        return fromIcu(text);
    // Every ICU call above shares one status, so a failure in any of them ends here, with fixed
    // unit letters and the locale's digits.
    QStringList parts;
    if (showHours)
        parts.append(locale.toString(hours) + u'h');
    if (showMinutes)
        parts.append(locale.toString(minutes) + u'm');
    return parts.join(u' ');
}

}  // namespace LocaleFormat
