#pragma once

#include <QString>

// Renaming files and folders within one file system.
namespace FileMove {

// Renames the item, never replacing what already stands at `to` (a plain
// rename would silently replace an empty folder or a file there).
// Returns 0 or the errno of the failure (EEXIST when `to` is taken).
int renameWithoutReplacing(const QString& from, const QString& to);

}  // namespace FileMove
