#include "StagedFolder.h"

#include "AtomicFile.h"
#include "FileMove.h"
#include "FolderTree.h"
#include "TemporaryWork.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringTokenizer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace StagedFolder {

namespace {

// Fewer files than this per thread are written by the calling thread alone.
constexpr qsizetype filesPerWriter = 64;
// Creating files in one folder takes the folder's lock, so more threads than
// this mostly wait for each other.
constexpr qsizetype maxWriters = 4;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folders below the staging folder, each made and opened once.
class Folders {
public:
    explicit Folders(int root) : m_root(root) {}
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;
    ~Folders()
    {
        for (const int descriptor : m_descriptors)
            ::close(descriptor);
    }

    // The descriptor of the folder `relative` ("" for the staging folder
    // itself; made when missing), or -errno.
    int descriptor(QStringView relative)
    {
        if (relative.isEmpty())
            return m_root;
        if (const auto known = m_opened.constFind(relative.toString()); known != m_opened.constEnd())
            return *known;
        int parent = m_root;
        QString path;
        for (const QStringView part : QStringTokenizer(relative, u'/', Qt::SkipEmptyParts)) {
            if (!path.isEmpty())
                path += u'/';
            path += part;
            if (const auto known = m_opened.constFind(path); known != m_opened.constEnd()) {
                parent = *known;
                continue;
            }
            const QByteArray name = QFile::encodeName(part.toString());
            if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
                return -errno;
            const int opened = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (opened < 0)
                return -errno;
            m_descriptors.push_back(opened);
            m_opened.insert(path, opened);
            parent = opened;
        }
        m_opened.insert(relative.toString(), parent);  // the path as given, for the next file there
        return parent;
    }

private:
    int m_root;
    std::vector<int> m_descriptors;  // each opened once
    QHash<QString, int> m_opened;    // several paths may name one descriptor
};

int writeNewFile(int folder, const QByteArray& name, const QByteArray& bytes)
{
    const int descriptor =
        ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(descriptor);
            return error;
        }
        written += count;
    }
    // The disk starts on the bytes now, while the other files are made,
    // rather than all at once in the final sync.
    if (!bytes.isEmpty())
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    return ::close(descriptor) == 0 ? 0 : errno;
}

// Where one file goes, or why it cannot go anywhere.
struct Place {
    int folder = -1;
    QByteArray name;
    int error = 0;
};

Place failedPlace(int error)
{
    Place place;
    place.error = error;
    return place;
}

Place placeOf(const QString& relativePath, Folders& folders)
{
    qsizetype parts = 0;
    for (const QStringView part : QStringTokenizer(relativePath, u'/', Qt::SkipEmptyParts)) {
        if (part == u".." || part == u".")
            return failedPlace(EINVAL);
        ++parts;
    }
    if (parts == 0)
        return failedPlace(EINVAL);
    const QStringView path = QStringView(relativePath);
    qsizetype end = path.size();
    while (path[end - 1] == u'/')
        --end;
    const qsizetype slash = path.first(end).lastIndexOf(u'/');
    const int folder = folders.descriptor(slash < 0 ? QStringView() : path.first(slash));
    if (folder < 0)
        return failedPlace(-folder);
    return {.folder = folder, .name = QFile::encodeName(path.sliced(slash + 1, end - slash - 1).toString()), .error = 0};
}

std::function<void()>& beforePlacing()
{
    static std::function<void()> hook;
    return hook;
}

// 0, or the errno of the failure: every write of the file system holding the
// folder reaches the disk.
int syncFileSystem(int folder)
{
    return ::syncfs(folder) == 0 ? 0 : errno;
}

}  // namespace

Result write(const QString& destination, const QList<File>& files, const std::function<void(qsizetype)>& progress,
             const std::atomic<bool>* stop)
{
    Result result;
    const QFileInfo target(destination);
    const QString staging = TemporaryWork::stagingPath(destination);
    if (::mkdir(QFile::encodeName(staging).constData(), 0777) != 0) {
        result.error = errnoText(errno);
        return result;
    }
    const auto abandon = [&] {
        FolderTree::remove(staging);
        return result;
    };
    const int root = ::open(QFile::encodeName(staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        result.error = errnoText(errno);
        return abandon();
    }
    const auto closeRoot = qScopeGuard([root] { ::close(root); });

    // The folders first, in the order of the files, so that the writers
    // below share nothing but the list.
    std::vector<Place> places;
    places.reserve(size_t(files.size()));
    Folders folders(root);
    for (const File& file : files)
        places.push_back(placeOf(file.relativePath, folders));

    std::vector<int> errors(size_t(files.size()), 0);
    std::atomic<qsizetype> next = 0;
    std::atomic<qsizetype> done = 0;
    std::atomic<bool> stopped = false;
    qsizetype reported = 0;
    const auto writeShare = [&](bool reporting) {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            if (stop && stop->load()) {
                stopped = true;
                return;
            }
            const Place& place = places[size_t(i)];
            const File& file = files[i];
            errors[size_t(i)] =
                place.error ? place.error : writeNewFile(place.folder, place.name, file.make ? file.make() : file.bytes);
            const qsizetype count = ++done;
            if (reporting && progress)
                progress(reported = count);
        }
    };
    {
        const qsizetype writers = std::clamp<qsizetype>(files.size() / filesPerWriter, 1, maxWriters);
        std::vector<std::jthread> helpers;
        for (qsizetype i = 1; i < writers; ++i)
            helpers.emplace_back(writeShare, false);
        writeShare(true);
    }
    if (progress && !stopped && done != reported)
        progress(done);  // the helpers' last files

    for (qsizetype i = 0; i < files.size(); ++i) {
        if (const int error = errors[size_t(i)])
            result.failures.append({i, errnoText(error)});
    }
    if (stopped) {
        result.stopped = true;
        return abandon();
    }
    if (!result.failures.isEmpty())
        return abandon();
    if (const int error = syncFileSystem(root)) {
        result.error = errnoText(error);
        return abandon();
    }
    if (beforePlacing())
        beforePlacing()();
    // The sync takes a while: a stop that came meanwhile is still in time.
    if (stop && stop->load()) {
        result.stopped = true;
        return abandon();
    }
    if (const int error = FileMove::renameWithoutReplacing(staging, destination)) {
        result.error = errnoText(error);
        return abandon();
    }
    AtomicFile::syncFolder(target.absolutePath());
    return result;
}

QString takeBack(const QString& destination)
{
    const QString aside = TemporaryWork::stagingPath(destination);
    if (FileMove::renameWithoutReplacing(destination, aside) != 0)
        return FolderTree::remove(destination);
    const QString error = FolderTree::remove(aside);
    AtomicFile::syncFolder(QFileInfo(destination).absolutePath());
    return error;
}

void setBeforePlacingForTesting(std::function<void()> hook)
{
    beforePlacing() = std::move(hook);
}

}  // namespace StagedFolder
