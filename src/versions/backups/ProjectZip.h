#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>

namespace Backups {

// Streams the archive of a project folder into `path`, the folder under its
// own name at the top and each folder before what it holds, names in a fixed
// order so archives are reproducible. What `overlay` holds (the consistent
// copy of the manifest and the sheets, and the library's tags) takes the
// place of the same names in the project, and the project's own manifest and
// sheets are taken from it alone. The other files are read from the project,
// which the writer may be saving into: the atomic writer's temporaries are
// left out and what goes away meanwhile is passed over. Synced once at the
// end and given the modification time `dated`. Returns the failure, or empty.
QString writeProjectZip(const QString& project, const QString& overlay, const QString& path, const QDateTime& dated,
                        const std::atomic<bool>* stop);

}  // namespace Backups
