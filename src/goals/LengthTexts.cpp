#include "LengthTexts.h"

#include "LocaleFormat.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 charactersPerPage = 1'500;
constexpr double secondsPerWord = 60.0 / 200.0;
}  // namespace

QString pagesText(qint64 characters, const QLocale& locale)
{
    const qint64 pages = characters <= 0 ? 0 : characters / charactersPerPage + (characters % charactersPerPage != 0);
    return locale.toString(pages);
}

QString readingTimeText(qint64 words, const QLocale& locale)
{
    // Whole seconds, halves away from zero; the leftover seconds round to the
    // nearest minute.
    const qint64 seconds = std::llround(double(std::max<qint64>(words, 0)) * secondsPerWord);
    const qint64 minutes = (seconds + 30) / 60;
    return LocaleFormat::hoursAndMinutes(minutes / 60, minutes % 60, locale);
}
