#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>

namespace Backups {

// Streams the archive of a project folder into `path`, as listed by
// listProjectEntries (with `libraryTags`, when not empty, as the archive's
// ".tarnwicket/library-tags.json"). The files are read straight from the
// project, on a few threads that read and compress ahead of the one writing
// the archive in order, while the writer may be saving into them: every save
// makes and renames a temporary beside its file, and auto-naming renames
// sheets and then saves the manifest. So the manifest is read last, once
// every sheet is in: each sheet file it names that the listing did not have
// is then taken in (read again while the manifest moves on under it), and a
// sheet file that went away meanwhile and that it does not name is left out
// of the archive's directory. What goes away otherwise is passed over; a
// sheet file replaced while it was read is read again. Synced once at the
// end and given the modification time `dated`. Returns the failure, or
// empty.
QString writeProjectZip(const QString& project, const QString& libraryTags, const QString& path,
                        const QDateTime& dated, const std::atomic<bool>* stop);

}  // namespace Backups
