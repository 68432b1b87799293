#include "ManifestWriter.h"

#include "FileNames.h"
#include "Log.h"
#include "ProjectPaths.h"

#include <QCoreApplication>
#include <QThread>

namespace {

QPointer<ManifestWriter> sharedWriter;

// Run as the application object goes, before the objects it owns: the writes
// still underway are what the writer last saw of its projects.
void finishAtExit()
{
    ManifestWriter::finishIfMade();
}

}  // namespace

ManifestWriter::ManifestWriter() : QObject(QCoreApplication::instance())
{
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
    qAddPostRoutine(finishAtExit);
}

ManifestWriter::~ManifestWriter()
{
    m_thread.waitForDone();
}

ManifestWriter& ManifestWriter::shared()
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!sharedWriter)
        sharedWriter = new ManifestWriter;
    return *sharedWriter;
}

void ManifestWriter::waitForWrites()
{
    if (sharedWriter)
        sharedWriter->m_thread.waitForDone();
}

void ManifestWriter::finishIfMade()
{
    if (sharedWriter)
        sharedWriter->finish();
}

AtomicFile::Result ManifestWriter::writeFiles(const QString& folder, const QByteArray& bytes)
{
    ProjectStore::ensureDirectory(folder);
    const AtomicFile::Result written = AtomicFile::write(ProjectPaths::manifest(folder), bytes);
    if (!written)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest write failed: ") + written.error);
    ProjectStore::ensureDirectory(ProjectPaths::hiddenFolder(folder));
    if (const auto copied = AtomicFile::write(ProjectPaths::manifestBackup(folder), bytes); !copied)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest copy write failed: ") + copied.error);
    return written;
}

void ManifestWriter::write(const QString& folder, const ManifestText& text, QObject* receiver, Done done)
{
    ++m_underway;
    m_thread.start([this, folder, text, receiver = QPointer<QObject>(receiver), done = std::move(done)] {
        const AtomicFile::Result result = writeFiles(folder, text.joined());
        // The receiver is looked at on the main thread only.
        QMetaObject::invokeMethod(
            this,
            [this, receiver, done, result] {
                --m_underway;
                if (receiver && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void ManifestWriter::finish()
{
    m_thread.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool ManifestWriter::isWriting() const
{
    return m_underway > 0;
}
