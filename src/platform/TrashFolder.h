#pragma once

#include <QString>

// The trash folders of the freedesktop.org Trash specification: each holds
// "files" (the trashed items) and "info" (one .trashinfo file per item).
// An item is only ever renamed into a trash on its own file system.
namespace TrashFolder {

struct Location {
    QString path;          // the trash folder itself
    QString topDirectory;  // the mount's top directory; empty for the home trash
    QString error;         // why no usable trash folder could be had; empty when fine

    bool ok() const { return error.isEmpty(); }
};

// $XDG_DATA_HOME/Trash (by default ~/.local/share/Trash), created when missing.
Location home();

// <topDirectory>/.Trash-<uid>, created with mode 0700 when missing. An existing
// one must be a real folder owned by this user: on a shared drive anyone could
// have put a link or a folder of their own there.
Location atTopDirectory(const QString& topDirectory);

// The trash that can take the item at absolutePath (which must exist): the
// home trash when the item shares its file system, otherwise the trash at the
// top of the item's own mount.
Location forItem(const QString& absolutePath);

}  // namespace TrashFolder
