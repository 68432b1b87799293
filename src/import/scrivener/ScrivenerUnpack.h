#pragma once

#include "ZipReader.h"

#include <QString>

#include <atomic>
#include <optional>

// Unpacks a zipped Scrivener project into a new private folder
// "ScrivenerImport-<maker>-<UUID>" of the temporary folder (named by
// TemporaryWork, so that a start after a crash removes it): the folder is readable by
// its owner only, every entry is written as a new file inside it (never
// through a link, never outside it), and Finder's resource entries are left
// out. Whatever happens, a failure leaves no folder behind.
namespace ScrivenerUnpack {

struct Result {
    QString folder;        // the new folder; empty on failure
    bool tooLarge = false;  // the entries add up to more than the limit
    bool stopped = false;
    QString error;         // the file system's description of a failure
    int unreadableEntries = 0;  // entries left out because they gave no bytes

    bool ok() const { return !folder.isEmpty(); }
};

// The parts of an entry name that are written: empty parts, "." and parts
// holding NUL are dropped; nothing at all for a folder entry, or for a name
// with a ".." part or one of Finder's resource entries ("__MACOSX",
// ".DS_Store", "._…").
std::optional<QStringList> keptParts(const QString& entryName);

Result unpack(const ZipReader& archive, qint64 limit, const std::atomic<bool>* stop);

}  // namespace ScrivenerUnpack
