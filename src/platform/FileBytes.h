#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace FileBytes {

// The whole content of a file, or nothing when it cannot be opened (a
// folder cannot) or cannot be read to its end: a partly read file must never
// pass for the whole of it.
std::optional<QByteArray> read(const QString& path);

}  // namespace FileBytes
