#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// QString::fromUtf8 silently replaces malformed bytes; a file decoded that
// way and saved again would lose them. This decoder refuses instead.
namespace StrictUtf8 {

// The text, or nothing when the bytes are not valid UTF-8. A leading byte
// order mark is skipped.
std::optional<QString> decode(QByteArrayView bytes);

// Reads a whole file strictly; nothing when it cannot be read or decoded.
std::optional<QString> readFile(const QString& path);

}  // namespace StrictUtf8
