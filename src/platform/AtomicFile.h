#pragma once

#include <QByteArrayView>
#include <QString>

// The one way Tarnwicket writes a file: the new bytes go to a temporary file
// beside the target ("<name>.partial-<maker>-<UUID>", TemporaryWork), which
// replaces the target only once it is complete and synced; the folder is
// then synced too, so the rename survives a crash. A failed write leaves the old file byte for byte as it
// was. A target that is a symbolic link is refused: writing would reach
// whatever it points to, perhaps outside the library.
namespace AtomicFile {

struct Result {
    QString error;  // empty on success; names the file and the system's reason

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

[[nodiscard]] Result write(const QString& path, QByteArrayView bytes);

// Syncs a folder's entry list to disk (after a rename or a removal in it).
bool syncFolder(const QString& folderPath);

// Whether a file name is one of the temporaries write() makes beside a
// target (a crash can leave one behind): its name carries its maker, and
// TemporaryWork's clean-up removes it once that process has ended.
bool isTemporaryName(const QString& fileName);

}  // namespace AtomicFile
