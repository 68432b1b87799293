/*
 * Copies, removes and moves whole trees by walking them with a list of folders still to do. copy()
 * makes each folder before the items in it and sets the folder times at the end, while remove()
 * empties a folder before removing it. move() tries a plain rename first and joins the other two
 * only across file systems: copy to a staging name, sync, rename, then remove the original. The
 * copying helpers hand back errno values, with 0 also standing for an entry passed over, and the
 * public functions turn them into text.
 */
#include "FolderTree.h"

#include "AtomicFile.h"
#include "FileMove.h"
#include "TemporaryWork.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FolderTree {

namespace {

// 1 MiB: the most one step of copyBytes() moves, so a stop is noticed after at most that much more
// data, and the size of its buffer when the kernel cannot copy between the two files.
constexpr size_t chunkBytes = 1 << 20;

QString failure(const QByteArray& path, int error)
{
    return QStringLiteral("%1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error)));
}

QString stopped()
{
    return QStringLiteral("the copy was stopped");
}

bool isStopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// An entry that went away (or whose folder did) while the copy ran.
bool vanished(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

QByteArray childOf(const QByteArray& folder, const char* name)
{
    return folder + '/' + name;
}

// Copies what is left of one open file into another; 0 or the errno.
int copyBytes(int from, int to, const std::atomic<bool>* stop)
{
    for (;;) {
        if (isStopped(stop))
            return ECANCELED;
        // With null offsets the kernel moves both files' own positions on, so a short copy simply
        // continues, and the loop below can take over at the same place if the kernel gives up
        // midway.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, chunkBytes, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return errno;
        break;  // not between these two: copied through memory below
    }
    std::vector<char> buffer(chunkBytes);
    for (;;) {
        if (isStopped(stop))
            return ECANCELED;
        const ssize_t read = ::read(from, buffer.data(), buffer.size());
        if (read == 0)
            return 0;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t written = 0; written < read;) {
            const ssize_t count = ::write(to, buffer.data() + written, size_t(read - written));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += count;
        }
    }
}

struct FileFailure {
    int error = 0;
    QByteArray path;  // the side that failed
};

// Copies a regular file, mode and modification time included. Anything else
// found at `from` (a link, a pipe) is passed over.
FileFailure copyRegularFile(const QByteArray& from, const QByteArray& to, const std::atomic<bool>* stop)
{
    // Never blocks, even on a pipe that took the file's place.
    const int source = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // O_NOFOLLOW makes open() fail with ELOOP on a link; that becomes 0, so the link is skipped
    // and does not end the copy.
    if (source < 0)
        return {errno == ELOOP ? 0 : errno, from};
    struct stat status {};
    if (::fstat(source, &status) != 0) {
        const int error = errno;
        ::close(source);
        return {error, from};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(source);
        return {0, from};
    }
    // O_EXCL refuses a target that already exists rather than overwriting it. A read-only source
    // is no obstacle, since the mode of a new file does not restrict the descriptor that creates
    // it.
    const int target = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 0777);
    if (target < 0) {
        const int error = errno;
        ::close(source);
        return {error, to};
    }
    int error = copyBytes(source, target, stop);
    // Set after the last write, which would otherwise move the time again; UTIME_OMIT leaves the
    // access time alone.
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    if (error == 0 && ::futimens(target, times) != 0)
        error = errno;
    // Closing can report a write error that was held back until now, so it counts as a failure,
    // but it does not hide an earlier one.
    if (::close(target) != 0 && error == 0)
        error = errno;
    ::close(source);
    return {error, to};
}

struct Dated {
    QByteArray path;
    timespec modified;
};

}  // namespace

QString copy(const QString& from, const QString& to, const CopyOptions& options)
{
    struct Pending {
        QByteArray from;
        QByteArray to;
    };
    std::vector<Pending> pending{{QFile::encodeName(from), QFile::encodeName(to)}};
    std::vector<Dated> folders;
    bool top = true;
    while (!pending.empty()) {
        const Pending folder = std::move(pending.back());
        pending.pop_back();
        if (isStopped(options.stop))
            return stopped();
        // Below the top, a folder that went away while in use is passed over.
        const bool mayVanish = options.inUse && !top;
        struct stat status {};
        // lstat() does not follow a link that took the folder's place: below the top of a tree in
        // use it is skipped, elsewhere it fails as ENOTDIR.
        if (::lstat(folder.from.constData(), &status) != 0) {
            if (mayVanish && vanished(errno))
                continue;
            return failure(folder.from, errno);
        }
        if (!S_ISDIR(status.st_mode)) {
            if (mayVanish)
                continue;
            return failure(folder.from, ENOTDIR);
        }
        // Opened before the target is made, so that a folder that vanished leaves no empty one in
        // the copy.
        DIR* entries = ::opendir(folder.from.constData());
        if (!entries) {
            if (mayVanish && vanished(errno))
                continue;
            return failure(folder.from, errno);
        }
        if (::mkdir(folder.to.constData(), 0777) != 0) {
            const int error = errno;
            ::closedir(entries);
            return failure(folder.to, error);
        }
        folders.push_back({folder.to, status.st_mtim});
        top = false;
        while (const dirent* entry = ::readdir(entries)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            if (options.inUse && AtomicFile::isTemporaryName(QFile::decodeName(entry->d_name)))
                continue;
            const QByteArray childFrom = childOf(folder.from, entry->d_name);
            const QByteArray childTo = childOf(folder.to, entry->d_name);
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat child {};
                if (::lstat(childFrom.constData(), &child) != 0) {
                    if (options.inUse && vanished(errno))
                        continue;
                    const int error = errno;
                    ::closedir(entries);
                    return failure(childFrom, error);
                }
                // DT_LNK stands here for everything that is neither folder nor regular file;
                // neither branch below takes it, so it is left out.
                type = S_ISDIR(child.st_mode) ? DT_DIR : S_ISREG(child.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_DIR) {
                pending.push_back({childFrom, childTo});
            } else if (type == DT_REG) {
                const FileFailure failed = copyRegularFile(childFrom, childTo, options.stop);
                // A vanished file is forgiven only when the source side is missing; ENOENT at the
                // target means the copy itself lost its folder and must fail.
                if (failed.error == 0 || (options.inUse && vanished(failed.error) && failed.path == childFrom))
                    continue;
                ::closedir(entries);
                return failed.error == ECANCELED ? stopped() : failure(failed.path, failed.error);
            }
        }
        ::closedir(entries);
    }
    // Last, as every entry made in a folder moved its time.
    for (const Dated& folder : folders) {
        const timespec times[2] = {{0, UTIME_OMIT}, folder.modified};
        if (::utimensat(AT_FDCWD, folder.path.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return failure(folder.path, errno);
    }
    return {};
}

QString copyFile(const QString& from, const QString& to)
{
    const FileFailure failed = copyRegularFile(QFile::encodeName(from), QFile::encodeName(to), nullptr);
    return failed.error == 0 ? QString() : failure(failed.path, failed.error);
}

QString remove(const QString& path)
{
    const QByteArray top = QFile::encodeName(path);
    struct stat status {};
    // An item that is already gone counts as removed, here and at the later steps, so a removal
    // can be repeated or overlap with another.
    if (::lstat(top.constData(), &status) != 0)
        return errno == ENOENT ? QString() : failure(top, errno);
    if (!S_ISDIR(status.st_mode))
        return ::unlink(top.constData()) == 0 || errno == ENOENT ? QString() : failure(top, errno);

    QString firstError;
    const auto note = [&firstError](const QByteArray& item, int error) {
        // Only the first is kept: a child that stays makes the rmdir() of its parents fail too,
        // and those errors would hide the cause.
        if (firstError.isEmpty())
            firstError = failure(item, error);
    };
    // A folder is listed once to clear it and once more when what it held is
    // gone; a folder that cannot be removed is not entered again.
    std::vector<QByteArray> pending{top};
    // With a/b/f, a is listed and a/b pushed, f is unlinked and a/b removed, then a is listed
    // again, found empty and removed. If a/b has to stay, it lands in this set and is skipped on
    // the second listing of a; without that, a would push it for ever.
    QSet<QByteArray> stuck;
    while (!pending.empty()) {
        // A copy, since push_back() below may move the list's storage while the name is still in
        // use. The folder stays on the list, under its subfolders, until they are done.
        const QByteArray folder = pending.back();
        bool entered = false;
        if (DIR* entries = ::opendir(folder.constData())) {
            while (const dirent* entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                const QByteArray child = childOf(folder, entry->d_name);
                bool isFolder = entry->d_type == DT_DIR;
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat childStatus {};
                    isFolder = ::lstat(child.constData(), &childStatus) == 0 && S_ISDIR(childStatus.st_mode);
                }
                if (isFolder) {
                    if (!stuck.contains(child)) {
                        pending.push_back(child);
                        entered = true;
                    }
                } else if (::unlink(child.constData()) != 0 && errno != ENOENT) {
                    note(child, errno);
                }
            }
            ::closedir(entries);
        } else if (errno != ENOENT) {
            note(folder, errno);
        }
        if (entered)
            continue;
        if (::rmdir(folder.constData()) != 0 && errno != ENOENT) {
            note(folder, errno);
            stuck.insert(folder);
        }
        pending.pop_back();
    }
    return firstError;
}

QString move(const QString& from, const QString& to)
{
    const auto failed = [&](const QString& reason) {
        return QStringLiteral("cannot move %1 to %2: %3").arg(from, to, reason);
    };
    const int renamed = FileMove::renameWithoutReplacing(from, to);
    if (renamed == 0)
        return {};
    if (renamed != EXDEV)
        return failed(QString::fromLocal8Bit(std::strerror(renamed)));
    // Looked at before the work of copying; the rename at the end checks again, as something may
    // appear there meanwhile. exists() follows links and is false for a broken one, hence
    // isSymLink().
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return failed(QString::fromLocal8Bit(std::strerror(EEXIST)));

    // Put together beside its place, then renamed there: the item is whole or absent.
    const QString staging = TemporaryWork::stagingPath(to);
    QString failure = QFileInfo(from).isDir() && !QFileInfo(from).isSymLink() ? copy(from, staging)
                                                                               : copyFile(from, staging);
    // Synced before the rename, so that after a crash the final name does not stand for data that
    // never reached the disk.
    if (failure.isEmpty() && !syncFileSystem(staging))
        failure = QStringLiteral("cannot sync %1").arg(staging);
    if (failure.isEmpty()) {
        if (const int error = FileMove::renameWithoutReplacing(staging, to); error != 0)
            failure = QStringLiteral("cannot rename %1: %2").arg(staging, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!failure.isEmpty()) {
        remove(staging);
        return failed(failure);
    }
    // Only now that the item has its final name; a failure above returns before this and leaves
    // the original where it was.
    remove(from);
    return {};
}

bool syncFileSystem(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace FolderTree
