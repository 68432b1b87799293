#include "ProjectZip.h"

#include "FileBytes.h"
#include "FileNames.h"
#include "ProjectEntries.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "ReadAhead.h"
#include "ZipWriter.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Backups {

namespace {

// Files up to this size are read whole and compressed ahead; larger ones
// are streamed in chunks by the thread writing the archive.
constexpr qint64 wholeFileLimit = qint64(1) << 20;

// The largest manifest read whole, as the store reads it.
constexpr qint64 manifestLimit = FileBytes::documentLimit;

// Reads of a file that keeps changing under them before it is taken as is.
constexpr int readAttempts = 4;

// Rounds of taking the manifest again while sheets keep moving under it;
// after them the archive stays as it is rather than fail.
constexpr int maxRounds = 20;

// How long the manifest is waited for while it names a sheet file that is
// not there, first and at most between two reads, and in all.
constexpr std::chrono::milliseconds firstPause{2};
constexpr std::chrono::milliseconds longestPause{100};
constexpr std::chrono::milliseconds maxWait{1500};

// The most threads that read and compress: beyond them the disk and the
// one writing thread set the pace.
constexpr int maxThreads = 4;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QDateTime modifiedAt(const struct stat& status)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
}

bool sameTimes(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool laterThan(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

int readingThreads()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    return std::clamp(cores, 1, maxThreads);
}

// An open file handle, closed with its owner.
class Handle {
public:
    Handle() = default;
    explicit Handle(int descriptor) : m_descriptor(descriptor) {}
    Handle(Handle&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~Handle()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor = -1;
};

// One file of the project as a reading thread found it.
struct FileRead {
    enum class Outcome { None, Ready, Gone, Large, Failed };
    Outcome outcome = Outcome::None;
    std::optional<ZipWriter::Prepared> prepared;  // Ready
    Handle large;                                  // Large: open, for streaming
    QDateTime modified;                            // Large
    QString error;                                 // Failed
    QByteArray content;                            // Ready, when asked for
    struct timespec changed {};                    // Ready: when the file last changed

    qint64 weight() const { return prepared ? prepared->storedSize() : 0; }
};

FileRead gone()
{
    FileRead read;
    read.outcome = FileRead::Outcome::Gone;
    return read;
}

// Reads a file as it is when opened, and compresses it unless it is large.
// One that went away, or that is no longer a plain file, is Gone; opening
// never blocks, even on a pipe that took the file's place. A file changed in
// place while it was read is read again, and so is one `replaceable` (a
// sheet, saved by renaming a new file over it) that was replaced meanwhile,
// so that what is archived is as new as the manifest read after it.
FileRead readFile(const QString& path, bool replaceable, qint64 wholeLimit = wholeFileLimit, bool keepContent = false)
{
    thread_local QByteArray buffer;
    const QByteArray local = QFile::encodeName(path);
    FileRead read;
    for (int attempt = 1;; ++attempt) {
        Handle handle(::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (handle.get() < 0) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR || error == ELOOP)
                return gone();
            read.outcome = FileRead::Outcome::Failed;
            read.error = QStringLiteral("cannot read %1: %2").arg(path, systemReason(error));
            return read;
        }
        struct stat before {};
        if (::fstat(handle.get(), &before) != 0 || !S_ISREG(before.st_mode)) {
            const int error = S_ISREG(before.st_mode) ? errno : 0;
            if (error == 0)
                return gone();
            read.outcome = FileRead::Outcome::Failed;
            read.error = QStringLiteral("cannot read %1: %2").arg(path, systemReason(error));
            return read;
        }
        if (before.st_size > wholeLimit) {
            read.outcome = FileRead::Outcome::Large;
            read.large = std::move(handle);
            read.modified = modifiedAt(before);
            return read;
        }
        // One read takes the file whole; a second finds its end.
        qsizetype length = 0;
        buffer.resize(qsizetype(before.st_size) + 1);
        for (;;) {
            if (length == buffer.size())
                buffer.resize(buffer.size() * 2);
            const ssize_t count = ::read(handle.get(), buffer.data() + length, size_t(buffer.size() - length));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                read.outcome = FileRead::Outcome::Failed;
                read.error = QStringLiteral("cannot read %1: %2").arg(path, systemReason(errno));
                return read;
            }
            if (count == 0)
                break;
            length += count;
        }
        struct stat after {};
        const bool changed = ::fstat(handle.get(), &after) != 0 || after.st_size != before.st_size
            || after.st_size != length || !sameTimes(after.st_mtim, before.st_mtim)
            || !sameTimes(after.st_ctim, before.st_ctim);
        struct stat now {};
        const bool replaced = replaceable && ::lstat(local.constData(), &now) == 0
            && (now.st_ino != before.st_ino || now.st_dev != before.st_dev);
        if ((changed || replaced) && attempt < readAttempts)
            continue;
        const QByteArrayView content(buffer.constData(), length);
        read.outcome = FileRead::Outcome::Ready;
        read.prepared = ZipWriter::Prepared::of(content, ZipWriter::Compression::Deflated, after.st_mode,
                                                modifiedAt(after));
        if (keepContent)
            read.content = content.toByteArray();
        read.changed = after.st_mtim;
        // A rare large file's memory is not kept for the next ones.
        if (buffer.capacity() > 2 * wholeFileLimit)
            buffer = QByteArray();
        return read;
    }
}

// Adds what a reading thread found; false when the file failed.
bool addRead(ZipWriter& zip, const QString& name, const QString& path, FileRead& read, QString& error)
{
    switch (read.outcome) {
    case FileRead::Outcome::Ready:
        zip.addPrepared(name, *read.prepared);
        return true;
    case FileRead::Outcome::Large: {
        QFile file;
        file.setFileName(path);
        const int descriptor = read.large.release();
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        zip.addFile(name, file, ZipWriter::Compression::Deflated, read.modified);
        return true;
    }
    case FileRead::Outcome::Failed:
        error = read.error;
        return false;
    case FileRead::Outcome::None:
    case FileRead::Outcome::Gone:
        return true;
    }
    return true;
}

QString sidecarOf(const QString& sheetFileName)
{
    return ProjectPaths::withoutExtension(sheetFileName) + QStringLiteral(".tiptap.json");
}

// A name the manifest gives a sheet file, taken only when it stays inside
// the sheets folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

// Brings the sheets in the archive in line with the manifest, read now that
// every listed file is in, and adds the manifest at its place in the
// directory. `archived` holds the names of the sheets folder's files in the
// archive.
QString addManifestLast(ZipWriter& zip, const QString& project, const QString& top, qsizetype manifestPlace,
                        bool sheetsFolderArchived, QSet<QString>& archived)
{
    const QString manifestPath = entryPath(project, top + manifestName());
    const QString sheetsPrefix = top + sheetsFolderName() + u'/';
    const QString liveSheets = entryPath(project, sheetsPrefix);
    const auto addSheetFile = [&](const QString& name, QString& error) -> FileRead::Outcome {
        FileRead read = readFile(liveSheets + name, true);
        if (read.outcome == FileRead::Outcome::Gone || read.outcome == FileRead::Outcome::Failed)
            return read.outcome;
        if (!sheetsFolderArchived) {
            zip.addFolder(sheetsPrefix, QDateTime::currentDateTime());
            sheetsFolderArchived = true;
        }
        if (!addRead(zip, sheetsPrefix + name, liveSheets + name, read, error))
            return FileRead::Outcome::Failed;
        archived.insert(name);
        return FileRead::Outcome::Ready;
    };

    std::optional<FileRead> manifestRead;
    QStringList sheetNames;              // the sheet files the last manifest read names
    std::optional<QSet<QString>> named;  // those with their sidecars
    std::chrono::milliseconds waited{0};
    for (int round = 0; round < maxRounds; ++round) {
        FileRead read = readFile(manifestPath, true, manifestLimit, true);
        if (read.outcome == FileRead::Outcome::Failed)
            return read.error;
        if (read.outcome != FileRead::Outcome::Ready)
            break;  // none to match
        const bool same = manifestRead && named && read.content == manifestRead->content;
        manifestRead = std::move(read);
        if (!same) {
            const std::optional<ProjectManifest> manifest = ProjectManifest::decode(manifestRead->content);
            if (!manifest) {
                named.reset();
                break;
            }
            sheetNames.clear();
            QSet<QString> names;
            for (const QString& name : manifest->sheetFileNames()) {
                if (!isPlainName(name))
                    continue;
                sheetNames.append(name);
                names.insert(name);
                names.insert(sidecarOf(name));
            }
            named = std::move(names);
        }
        bool settled = true;
        for (const QString& name : std::as_const(sheetNames)) {
            if (archived.contains(name))
                continue;
            QString error;
            const FileRead::Outcome outcome = addSheetFile(name, error);
            if (outcome == FileRead::Outcome::Failed)
                return error;
            if (outcome == FileRead::Outcome::Gone) {
                settled = false;  // moved again since the manifest was read
                continue;
            }
            if (const QString sidecar = sidecarOf(name); !archived.contains(sidecar)) {
                if (addSheetFile(sidecar, error) == FileRead::Outcome::Failed)
                    return error;
            }
        }
        if (settled)
            break;
        // A sheet file the manifest names is not there. Nothing in the
        // sheets folder changed after the manifest was written: the sheet's
        // file is missing, as a sheet's may be. Else auto-naming has moved
        // it and the manifest that says so is being saved: it is given a
        // moment, a little longer each round, within a bound.
        struct stat folder {};
        if (::stat(QFile::encodeName(liveSheets).constData(), &folder) != 0
            || !laterThan(folder.st_mtim, manifestRead->changed) || waited >= maxWait)
            break;
        const auto pause = std::min(firstPause * (1 << std::min(round, 8)), longestPause);
        std::this_thread::sleep_for(pause);
        waited += pause;
    }
    // What moved away while the folder was read stays out of the archive.
    if (named) {
        for (const QString& name : std::as_const(archived)) {
            if (!named->contains(name) && !QFile::exists(liveSheets + name))
                zip.removeEntry(sheetsPrefix + name);
        }
    }
    if (manifestRead) {
        zip.addPrepared(top + manifestName(), *manifestRead->prepared);
        zip.moveLastEntry(manifestPlace);
    }
    return {};
}

}  // namespace

QString writeProjectZip(const QString& project, const QString& libraryTags, const QString& path,
                        const QDateTime& dated, const std::atomic<bool>* stop)
{
    const ProjectEntries listing = listProjectEntries(project, libraryTags);
    if (!listing.error.isEmpty())
        return listing.error;
    const std::vector<ProjectEntry>& entries = listing.entries;
    const QString top = entries.front().name;

    QFile file(path);
    // Unbuffered: the writer gathers large writes itself, and a failed one
    // is known with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    ZipWriter zip(file);
    zip.setStopRequest(stop);

    const auto sourceOf = [&](const ProjectEntry& entry) {
        return entry.kind == ProjectEntry::Kind::LibraryTags ? libraryTags : entryPath(project, entry.name);
    };
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    ReadAhead<FileRead> ahead(
        qsizetype(entries.size()), readingThreads(),
        [&](qsizetype index) {
            const ProjectEntry& entry = entries[size_t(index)];
            if (stopped() || (entry.kind != ProjectEntry::Kind::File && entry.kind != ProjectEntry::Kind::LibraryTags))
                return FileRead{};
            return readFile(sourceOf(entry), entry.inSheets);
        },
        [](const FileRead& read) { return read.weight(); });

    const QString sheetsFolder = top + sheetsFolderName() + u'/';
    bool sheetsFolderArchived = false;
    qsizetype manifestPlace = -1;
    QSet<QString> archivedSheets;
    for (qsizetype index = 0; index < qsizetype(entries.size()); ++index) {
        if (stopped())
            return QStringLiteral("the backup was stopped");
        const ProjectEntry& entry = entries[size_t(index)];
        FileRead read = ahead.take(index);
        switch (entry.kind) {
        case ProjectEntry::Kind::Folder:
            zip.addFolder(entry.name, entry.modified);
            sheetsFolderArchived = sheetsFolderArchived || entry.name == sheetsFolder;
            break;
        case ProjectEntry::Kind::Manifest:
            manifestPlace = zip.entryCount();
            break;
        case ProjectEntry::Kind::File:
        case ProjectEntry::Kind::LibraryTags: {
            QString error;
            if (!addRead(zip, entry.name, sourceOf(entry), read, error))
                return error;
            if (entry.inSheets && read.outcome != FileRead::Outcome::Gone)
                archivedSheets.insert(entry.name.sliced(sheetsFolder.size()));
            break;
        }
        }
    }
    if (stopped())
        return QStringLiteral("the backup was stopped");
    if (const QString error = addManifestLast(zip, project, top, manifestPlace, sheetsFolderArchived, archivedSheets);
        !error.isEmpty())
        return error;

    const ZipWriter::Result result = zip.finish();
    if (!result.ok())
        return QStringLiteral("%1 (%2)").arg(result.error, path);
    if (::fdatasync(file.handle()) != 0)
        return QStringLiteral("cannot sync %1: %2").arg(path, systemReason(errno));
    if (!file.setFileTime(dated, QFileDevice::FileModificationTime))
        return QStringLiteral("cannot date %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace Backups
