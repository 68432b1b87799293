#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads text of unknown encoding: strict UTF-8 first, then a byte order
// mark, then binary data (NUL bytes) is refused, and last the encoding is
// guessed. Nothing when the bytes read as text in none of these ways.
namespace TextDecoding {

std::optional<QString> decode(QByteArrayView bytes);

}  // namespace TextDecoding
