/*
 * Stamps a project as modified now, encodes its manifest once and writes the same bytes to
 * "project.json" and to the backup, all on the calling thread.
 */
#include "ProjectStore.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "FileNames.h"
#include "Log.h"
#include "ProjectManifest.h"

#include <QDir>

namespace ProjectStore {

void saveManifest(ProjectDoc& project)
{
    // Set before encoding, so the file carries the same date as the model.
    project.setLastModifiedDate(Clock::current().now());
    const QByteArray bytes = ProjectManifest(project).encode();
    const QDir folder(project.folderURL());
    ensureDirectory(folder.path());
    if (const auto written = AtomicFile::write(folder.filePath(QStringLiteral("project.json")), bytes); !written)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest write failed: ") + written.error);
    ensureDirectory(folder.filePath(QStringLiteral(".tarnwicket")));
    (void)AtomicFile::write(folder.filePath(QStringLiteral(".tarnwicket/project.backup.json")), bytes);
}

}  // namespace ProjectStore
