#pragma once

#include <QString>

// Whole folders of files at once. Nothing here syncs file by file: a caller
// that keeps the result syncs once (syncFileSystem) before it relies on it.
namespace FolderTree {

// Copies the folder with everything in it, hidden items included, to `to`
// (which must not exist yet), keeping the modification times of files and
// folders. Symbolic links and special files are left out, so nothing outside
// the folder is ever read. Returns the first error, or empty on success; on
// failure a partial copy may remain for the caller to remove.
QString copy(const QString& from, const QString& to);

// Moves a file or folder to `to` without replacing anything there. Across
// file systems the item is copied, synced, then removed from its old place.
// Returns the error, or empty on success.
QString move(const QString& from, const QString& to);

// Writes everything cached for the file system holding the path to disk
// (one syncfs); false when that fails.
bool syncFileSystem(const QString& path);

}  // namespace FolderTree
