#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A project's files are read and written only where they are: never through
// a symbolic link, which could lead anywhere, nor along a path that leaves
// the project folder. The project folder itself may be reached through links.
namespace ContainedFiles {

// Whether the path leaves the base folder, or is itself, or passes through, a
// symbolic link below the base. Parts of the path that do not exist yet
// count as plain folders.
bool crossesLink(const QString& path, const QString& base);

// The whole file, or nothing when it crosses a link or cannot be read.
std::optional<QByteArray> read(const QString& path, const QString& base);

// The same, decoded as strict UTF-8.
std::optional<QString> readUtf8(const QString& path, const QString& base);

}  // namespace ContainedFiles
