/*
 * Puts the encoded manifest on disk twice, either directly through writeFiles or by handing that
 * same call to the shared writer thread and reporting back afterwards.
 */
#include "ManifestWriter.h"

#include "FileNames.h"
#include "Log.h"
#include "ProjectPaths.h"
#include "WriterThread.h"

#include <QPointer>

namespace ManifestWriter {

AtomicFile::Result writeFiles(const QString& folder, const QByteArray& bytes)
{
    ProjectStore::ensureDirectory(folder);
    const AtomicFile::Result written = AtomicFile::write(ProjectPaths::manifest(folder), bytes);
    if (!written)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest write failed: ") + written.error);
    ProjectStore::ensureDirectory(ProjectPaths::hiddenFolder(folder));
    if (const auto copied = AtomicFile::write(ProjectPaths::manifestBackup(folder), bytes); !copied)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest copy write failed: ") + copied.error);
    // Stands for the manifest alone: with the copy failed and the manifest written, the caller
    // still sees success.
    return written;
}

void write(const QString& folder, const ManifestText& text, QObject* receiver, Done done)
{
    // The job owns copies of the folder and text, and the pieces are joined on the writer thread,
    // which spares the caller that work.
    WriterThread::shared().run([folder, text, receiver = QPointer<QObject>(receiver), done = std::move(done)] {
        const AtomicFile::Result result = writeFiles(folder, text.joined());
        // The receiver is looked at on the main thread only.
        return std::function<void()>([receiver, done, result] {
            if (receiver && done)
                done(result);
        });
    });
}

}  // namespace ManifestWriter
