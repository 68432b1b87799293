#pragma once

#include <QString>

#include <atomic>

namespace Backups {

// Copies the parts of a project folder that must agree with each other, the
// manifest and the sheets folder, into the folder `copy` (made here), while
// the writer may be saving into them: every save makes and renames a
// temporary beside its file, and auto-naming renames sheets. The atomic
// writer's temporaries are left out, entries that go away meanwhile are
// passed over, and the manifest is taken last: every sheet it names is then
// in the copy (fetched again when it moved), and a sheet file the folder no
// longer holds is not. The rest of the folder needs no copy: each of its
// files is read whole, once, straight into the archive. Returns the failure
// (the item and the system's reason), or empty.
QString copyManifestAndSheets(const QString& projectFolder, const QString& copy,
                              const std::atomic<bool>* stop = nullptr);

// Whether an entry at the top of a project folder is one the copy above holds.
bool isInConsistentCopy(const QString& topEntryName);

}  // namespace Backups
