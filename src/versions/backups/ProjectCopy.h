#pragma once

#include <QString>

#include <atomic>

namespace Backups {

// Copies a project folder that the writer may be saving into while it is
// copied: every save makes and renames a temporary beside its file, and
// auto-naming renames sheets. The atomic writer's temporaries are left out,
// entries that go away meanwhile are passed over, and the manifest is taken
// last: every sheet it names is then in the copy (fetched again when it
// moved), and a sheet file the folder no longer holds is not. Returns the
// failure (the item and the system's reason), or empty.
QString copyProjectInUse(const QString& projectFolder, const QString& copy, const std::atomic<bool>* stop = nullptr);

}  // namespace Backups
