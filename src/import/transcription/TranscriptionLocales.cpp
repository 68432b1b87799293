/*
 * Chooses and names recognition languages with ICU. The helpers bring identifiers into one form
 * and take out language and region, so that "en_US" and "en-US" compare equal. defaultLocale()
 * builds its search from them, going from an exact match to ever looser ones, and returns the
 * entry as it is spelled in the list. The display names serve both the picker and the sorting.
 */
#include "TranscriptionLocales.h"

#include <QCollator>
#include <QLocale>

#include <unicode/uloc.h>

#include <algorithm>

namespace AudioTranscriber {
namespace {

// ICU's own form of a BCP 47 identifier ("en_US"); empty when it is none.
QByteArray icuID(const QString& tag)
{
    char buffer[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = 0;
    // The parser expects hyphens, so underscores are replaced first.
    uloc_forLanguageTag(QString(tag).replace(u'_', u'-').toLatin1().constData(), buffer, sizeof buffer, &parsed, &status);
    return U_FAILURE(status) ? QByteArray() : QByteArray(buffer);
}

QString languageOf(const QString& tag)
{
    char buffer[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // An unreadable tag passes an empty string here, not a null pointer, which ICU would take as
    // the default locale. The result is then an empty language, which callers treat as no match.
    uloc_getLanguage(icuID(tag).constData(), buffer, sizeof buffer, &status);
    return U_FAILURE(status) ? QString() : QString::fromLatin1(buffer);
}

QString regionOf(const QString& tag)
{
    char buffer[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(icuID(tag).constData(), buffer, sizeof buffer, &status);
    return U_FAILURE(status) ? QString() : QString::fromLatin1(buffer);
}

// "de-CH" and "de_CH" name one locale; compare in BCP 47 form.
QString canonicalTag(const QString& tag)
{
    char buffer[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // "de_CH" becomes "de-CH"; a tag that ICU cannot convert is compared as given.
    uloc_toLanguageTag(icuID(tag).constData(), buffer, sizeof buffer, true, &status);
    return U_FAILURE(status) ? tag : QString::fromLatin1(buffer);
}

// The likely region of a language: "de" → "DE", from CLDR's likely subtags.
QString likelyRegion(const QString& language)
{
    char maximal[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_addLikelySubtags(language.toLatin1().constData(), maximal, sizeof maximal, &status);
    if (U_FAILURE(status))
        return QString();
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    uloc_toLanguageTag(maximal, tag, sizeof tag, false, &status);
    if (U_FAILURE(status))
        return QString();
    // For "de" ICU fills in "de_Latn_DE", written as the tag "de-Latn-DE"; the last piece is the
    // region.
    const QStringList pieces = QString::fromLatin1(tag).split(u'-', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

// Returns the first entry in list order with this language; an empty region accepts any region.
std::optional<QString> firstWith(const QStringList& locales, const QString& language, const QString& region)
{
    for (const QString& locale : locales) {
        const QString localeLanguage = languageOf(locale);
        if (localeLanguage.isEmpty() || localeLanguage != language)
            continue;
        if (region.isEmpty())
            return locale;
        if (regionOf(locale) == region)
            return locale;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> defaultLocale(const QStringList& locales, const QStringList& preferredLanguages,
                                     const QString& currentRegion)
{
    // All steps are tried for one preference before the next, so a loose match for the first
    // language beats an exact one for the second. Example: "de-AT" is preferred, "de-DE" and
    // "de-CH" are installed. In region CH the result is "de-CH"; in region AT nothing fits, and
    // the likely region DE gives "de-DE".
    for (const QString& preferred : preferredLanguages) {
        const QString wanted = canonicalTag(preferred);
        for (const QString& locale : locales) {
            if (canonicalTag(locale) == wanted)
                return locale;
        }
        const QString language = languageOf(preferred);
        // Without a language the looser steps have nothing to compare, so the next preference is
        // tried.
        if (language.isEmpty())
            continue;
        if (!currentRegion.isEmpty()) {
            if (auto found = firstWith(locales, language, currentRegion))
                return found;
        }
        if (const QString likely = likelyRegion(language); !likely.isEmpty()) {
            if (auto found = firstWith(locales, language, likely))
                return found;
        }
        if (auto found = firstWith(locales, language, QString()))
            return found;
    }
    for (const QString& locale : locales) {
        if (canonicalTag(locale) == u"en-US")
            return locale;
    }
    if (locales.isEmpty())
        return std::nullopt;
    return locales.first();
}

std::optional<QString> defaultLocale(const QStringList& locales)
{
    const QLocale system = QLocale::system();
    return defaultLocale(locales, system.uiLanguages(), QLocale::territoryToCode(system.territory()));
}

QString displayName(const QString& locale)
{
    UChar buffer[256] = {};
    UErrorCode status = U_ZERO_ERROR;
    // The C locale ("C.UTF-8") has no names of its own; the program speaks English there.
    const QByteArray shownIn = QLocale().language() == QLocale::C ? QByteArray("en") : QLocale().name().toLatin1();
    // The capacity counts UTF-16 units, not bytes. A name too long for the buffer is reported as a
    // failure and gives the identifier below.
    const int32_t length = uloc_getDisplayName(icuID(locale).constData(), shownIn.constData(), buffer,
                                               int32_t(std::size(buffer)), &status);
    // The warning means that ICU found no real name and fell back on default data.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return locale;
    return QString(reinterpret_cast<const QChar*>(buffer), length);
}

QStringList sortedByDisplayName(QStringList locales)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names are looked up anew in each comparison, which is meant for short lists. The list came
    // in by value, so the caller's own order is untouched.
    std::stable_sort(locales.begin(), locales.end(), [&](const QString& a, const QString& b) {
        return collator.compare(displayName(a), displayName(b)) < 0;
    });
    return locales;
}

}  // namespace AudioTranscriber
