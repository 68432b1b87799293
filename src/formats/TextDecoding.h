#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads text of unknown encoding: strict UTF-8 first, then a byte order
// mark, then binary data (NUL bytes) is refused, and last the encoding is
// guessed. Nothing when the bytes read as text in none of these ways.
namespace TextDecoding {

std::optional<QString> decode(QByteArrayView bytes);

// Reads an HTML file that may predate UTF-8: strict UTF-8 first, then a byte
// order mark, then the charset its <meta> declares near the top, and last
// Windows-1252 (what browsers assume), which reads every byte. Never fails,
// so no text of the file is ever replaced by nothing.
QString decodeHtml(QByteArrayView bytes);

// Windows-1252 as browsers read it: the bytes 0x80 to 0x9F it leaves
// undefined stand for the control characters of the same value.
QString decodeWindows1252(QByteArrayView bytes);

}  // namespace TextDecoding
