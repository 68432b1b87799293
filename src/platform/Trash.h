#pragma once

#include <QString>

// Moves files and folders to the desktop's Trash the way the freedesktop.org
// Trash specification describes, so the file manager can list and restore
// them. Nothing is ever deleted instead: when an item cannot be trashed it
// stays where it is and the result says why.
namespace Trash {

struct Result {
    QString trashedPath;  // where the item now lies, in the trash's "files" folder
    QString error;        // empty on success; a reason fit to follow "… to the Trash: "

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

[[nodiscard]] Result moveToTrash(const QString& path);

}  // namespace Trash
