#pragma once

#include <QString>

#include <optional>

namespace ProjectStore {

// The first part of a project folder (its manifest, sheets, notes, versions
// or hidden folder) that is a symbolic link, if any. Such a project is
// neither loaded nor backed up: following the link would read and write
// wherever it points, perhaps outside the library.
std::optional<QString> linkedEntry(const QString& projectFolder);

}  // namespace ProjectStore
