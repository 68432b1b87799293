#pragma once

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <optional>

class SheetRef;

// The meta block of a sheet file: up to four meta elements, written together
// at the head of the HTML, that carry the sheet's id, title, synopsis and
// status so a sheet file can be matched to its sheet (or become one) without
// the manifest:
//   <meta name="tarnwicket:id" content="…"><meta name="tarnwicket:title" content="…">
// followed, when present, by the synopsis and status elements. Every reader
// that treats a sheet file's HTML as text strips the block first.

// The HTML with its old meta elements removed and a fresh block inserted
// right after the first head tag, or at the very start when there is none.
QString embedMetaBlock(const QString& html, const SheetRef& sheet);

// The HTML without any meta element of the four names, wherever they stand.
// Taken by value: a text handed over whole loses a meta block at its start
// without being copied.
QString stripMetaTags(QString html);

// Where the text after the meta block starts in the usual sheet file, found
// without stripMetaTags()'s copy: the block as it is written, at the very
// start, and no other mention of the meta names anywhere. Nothing when the
// file must go through stripMetaTags().
std::optional<qsizetype> plainMetaBlockEnd(QStringView text);
// The same found in the UTF-8 bytes of such a file (without a byte order
// mark), in bytes: where the text after the block starts, or nothing.
std::optional<qsizetype> plainMetaBlockEnd(QByteArrayView utf8);

// A content value made safe for a double-quoted attribute; a CR LF pair
// becomes a single line feed, written as "&#10;".
QString escapeMetaValue(const QString& value);

// The raw (still escaped) content of the first meta element with that name.
std::optional<QString> readMetaValue(const QString& name, const QString& html);

// The unescaped title, synopsis or status; an empty value counts as none.
std::optional<QString> readMetaTitle(const QString& html);
std::optional<QString> readMetaSynopsis(const QString& html);
std::optional<QString> readMetaStatus(const QString& html);

// The id element's content as a UUID (either letter case), if it is one.
std::optional<QUuid> readMetaID(const QString& html);

namespace MetaNames {
inline const QString id = QStringLiteral("tarnwicket:id");
inline const QString title = QStringLiteral("tarnwicket:title");
inline const QString synopsis = QStringLiteral("tarnwicket:synopsis");
inline const QString status = QStringLiteral("tarnwicket:status");
}  // namespace MetaNames
