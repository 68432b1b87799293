#pragma once

#include <QString>

#include <atomic>

// Whole folders of files at once. Nothing here syncs file by file: a caller
// that keeps the result syncs once (syncFileSystem) before it relies on it.
// However deep a folder is, nothing here recurses.
namespace FolderTree {

struct CopyOptions {
    // The folder is in use while it is copied (a project the writer keeps
    // saving into): the atomic writer's temporaries are left out, and an
    // entry that is gone by the time it is copied is passed over rather than
    // failing the copy.
    bool inUse = false;
    // Set on another thread, ends the copy with a failure.
    const std::atomic<bool>* stop = nullptr;
};

// Copies the folder with everything in it, hidden items included, to `to`
// (which must not exist yet), keeping the modification times of files and
// folders. Symbolic links and special files are left out, so nothing outside
// the folder is ever read. Returns the first error (the item and the system's
// reason), or empty on success; on failure a partial copy may remain for the
// caller to remove.
QString copy(const QString& from, const QString& to, const CopyOptions& options = {});

// Copies one file to `to`, which must not exist yet, keeping its
// modification time. Returns the error, or empty on success.
QString copyFile(const QString& from, const QString& to);

// Removes the file or folder with everything in it, never following a
// symbolic link (a link is removed, not what it points to). Goes on past
// what cannot be removed; returns the first error, or empty when all went.
QString remove(const QString& path);

// Moves a file or folder to `to` without replacing anything there. Across
// file systems the item is copied beside `to` under a staging name, synced,
// renamed into place, then removed from its old place. Returns the error,
// or empty on success.
QString move(const QString& from, const QString& to);

// Writes everything cached for the file system holding the path to disk
// (one syncfs); false when that fails.
bool syncFileSystem(const QString& path);

}  // namespace FolderTree
