#include "AtomicFile.h"

#include "TemporaryWork.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// How long one name may be on the file systems Tarnwicket writes to, in bytes.
constexpr qsizetype longestName = 255;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Result failure(const QString& what, const QString& path, int error)
{
    return {QStringLiteral("cannot %1 %2: %3").arg(what, path, systemReason(error))};
}

// The temporary beside the target: its name and the maker's tag
// (TemporaryWork::partialSuffix), so that the next start knows it for what a
// write cut off left behind. A long name is cut, at a character's start, to
// leave room for the tag.
QByteArray temporaryPathFor(const QByteArray& target)
{
    const QByteArray suffix = QFile::encodeName(TemporaryWork::partialSuffix());
    const qsizetype nameStart = target.lastIndexOf('/') + 1;
    qsizetype kept = std::min(target.size() - nameStart, longestName - suffix.size());
    while (kept > 0 && nameStart + kept < target.size() && (uchar(target[nameStart + kept]) & 0xC0) == 0x80)
        --kept;
    return target.left(nameStart + kept) + suffix;
}

// Opens a new temporary file beside the target; the descriptor, or -1 with errno set.
int openTemporary(const QByteArray& target, QByteArray& temporaryPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = temporaryPathFor(target);
        // 0666 less the umask, as any new file; an existing target's mode is copied below.
        const int fd = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

Result write(const QString& path, QByteArrayView bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && S_ISLNK(existing.st_mode))
        return {QStringLiteral("cannot write %1: it is a symbolic link, which is never written through").arg(path)};
    if (exists && S_ISDIR(existing.st_mode))
        return failure(QStringLiteral("write"), path, EISDIR);

    QByteArray temporary;
    const int fd = openTemporary(target, temporary);
    if (fd < 0)
        return failure(QStringLiteral("open for writing"), path, errno);
    const auto abandon = [&](const QString& what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(what, path, error);
    };
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return abandon(QStringLiteral("keep the permissions of"));
    if (!writeAll(fd, bytes))
        return abandon(QStringLiteral("write"));
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("write"));
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(QStringLiteral("write"), path, error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(QStringLiteral("save"), path, error);
    }
    if (!syncFolder(QFileInfo(path).absolutePath()))
        return failure(QStringLiteral("sync the folder of"), path, errno);
    return {};
}

bool syncFolder(const QString& folderPath)
{
    const int fd = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool isTemporaryName(const QString& fileName)
{
    // "<name>.partial-<maker>-<UUID>". A library load asks this of every
    // sheet file: most names fail at the hyphen before the UUID's last group.
    // Nothing else counts, whatever its age: a name such as
    // "Outline.2024v2" may be the writer's own.
    constexpr qsizetype uuidLength = 36;
    if (fileName.size() <= uuidLength || fileName[fileName.size() - 13] != u'-'
        || !fileName.contains(QLatin1String(".partial-")))
        return false;
    return TemporaryWork::makerOf(fileName).value_or(0) > 0;
}

}  // namespace AtomicFile
