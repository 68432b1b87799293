#include "ProjectStore.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "Log.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"

namespace ProjectStore {

void saveManifest(ProjectDoc& project)
{
    project.setLastModifiedDate(Clock::current().now());
    const QByteArray bytes = ProjectManifest(project).encode();
    const QString folder = project.folderURL();
    ensureDirectory(folder);
    if (const auto written = AtomicFile::write(ProjectPaths::manifest(folder), bytes); !written)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest write failed: ") + written.error);
    // The copy is what recovery turns to when "project.json" is damaged.
    ensureDirectory(ProjectPaths::hiddenFolder(folder));
    (void)AtomicFile::write(ProjectPaths::manifestBackup(folder), bytes);
}

}  // namespace ProjectStore
