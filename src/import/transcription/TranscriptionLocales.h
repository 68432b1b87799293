#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The languages of transcription, as BCP 47 identifiers ("en-US"), with
// ICU's locale data for names, likely regions and parsing.
namespace AudioTranscriber {

// The language to preselect among the installed ones, for the user's
// preferred languages in order and the region the user is in: an exact
// match, else the same language in the user's region, else in the
// language's most likely region, else the same language anywhere; after all
// preferences "en-US", else the first. Nothing for an empty list.
std::optional<QString> defaultLocale(const QStringList& locales, const QStringList& preferredLanguages,
                                     const QString& currentRegion);
// The same with the desktop's preferred languages and region.
std::optional<QString> defaultLocale(const QStringList& locales);

// The name of the locale in the user's language ("English (United States)"),
// or the identifier itself when ICU has none.
QString displayName(const QString& locale);

// Sorted by display name, ignoring case, in the user's collation; equal
// names keep their order.
QStringList sortedByDisplayName(QStringList locales);

}  // namespace AudioTranscriber
