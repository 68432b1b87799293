#include "ProjectStore.h"

#include "Clock.h"
#include "ManifestCache.h"
#include "ManifestWriter.h"
#include "ProjectManifest.h"
#include "WriterThread.h"

#include <QThread>

namespace ProjectStore {

namespace {

// The kept node texts belong to the project's thread, where the model lives.
ManifestText encodeManifest(ProjectDoc& project)
{
    if (QThread::currentThread() != project.thread())
        return {{ProjectManifest(project).encode()}};
    return ManifestCache::of(project).encode(project);
}

}  // namespace

AtomicFile::Result saveManifest(ProjectDoc& project)
{
    project.setLastModifiedDate(Clock::current().now());
    const QByteArray bytes = encodeManifest(project).joined();
    // A write handed to the writer's thread earlier must not land after this one.
    WriterThread::waitForWrites();
    return ManifestWriter::writeFiles(project.folderURL(), bytes);
}

void saveManifestInBackground(ProjectDoc& project, QObject* receiver,
                              std::function<void(const AtomicFile::Result&)> done)
{
    project.setLastModifiedDate(Clock::current().now());
    ManifestWriter::write(project.folderURL(), encodeManifest(project), receiver, std::move(done));
}

void finishBackgroundWrites()
{
    WriterThread::finishIfMade();
}

}  // namespace ProjectStore
