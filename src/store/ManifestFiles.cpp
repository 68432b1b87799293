#include "ProjectStore.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "Log.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"

namespace ProjectStore {

AtomicFile::Result saveManifest(ProjectDoc& project)
{
    project.setLastModifiedDate(Clock::current().now());
    const QByteArray bytes = ProjectManifest(project).encode();
    const QString folder = project.folderURL();
    ensureDirectory(folder);
    const AtomicFile::Result written = AtomicFile::write(ProjectPaths::manifest(folder), bytes);
    if (!written)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest write failed: ") + written.error);
    // The copy is what recovery turns to when "project.json" is damaged; it
    // is written even when the manifest is not, and only logged.
    ensureDirectory(ProjectPaths::hiddenFolder(folder));
    if (const auto copied = AtomicFile::write(ProjectPaths::manifestBackup(folder), bytes); !copied)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest copy write failed: ") + copied.error);
    return written;
}

}  // namespace ProjectStore
