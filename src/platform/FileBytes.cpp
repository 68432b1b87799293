#include "FileBytes.h"

#include <QFile>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileBytes {

namespace {

Loaded failed(Failure failure)
{
    return {std::nullopt, failure};
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

Loaded load(const QString& path, qint64 limit)
{
    // Without O_NONBLOCK, opening a pipe that no one writes to waits for ever.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return failed(Failure::unreadable);
    return load(file.fd, limit);
}

Loaded load(int descriptor, qint64 limit)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return failed(Failure::unreadable);
    if (!S_ISREG(status.st_mode))
        return failed(Failure::notARegularFile);
    if (status.st_size > limit)
        return failed(Failure::tooLarge);

    // The size found on opening is only the first guess: the file may shrink
    // or grow while it is read (files of /proc say 0), never past the limit.
    // One byte more than the size shows that the end was reached.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 64 * 1024);
        const ssize_t count = ::read(descriptor, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return failed(Failure::unreadable);
        if (count == 0)
            break;
        filled += count;
        if (filled > limit)
            return failed(Failure::tooLarge);
    }
    bytes.truncate(qsizetype(filled));
    return {std::move(bytes), Failure::unreadable};
}

bool loadInto(const QString& path, QByteArray& buffer, qint64 limit)
{
    return loadInto(AT_FDCWD, path, buffer, limit);
}

bool loadInto(int folder, QStringView name, QByteArray& buffer, qint64 limit)
{
    // The name as QFile::encodeName gives it, in memory the thread keeps from
    // file to file.
    thread_local QByteArray encoded;
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    encoded.resize(encoder.requiredSpace(name.size()) + 1);
    *encoder.appendToBuffer(encoded.data(), name) = '\0';
    const Descriptor file{::openat(folder, encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit)
        return false;
    // As in load(): one byte more than the size, so that a read that stops
    // short of the room, once the file is as large as it said, shows the end
    // was reached without another read.
    qint64 filled = 0;
    qint64 room = qint64(status.st_size) + 1;
    for (;;) {
        if (buffer.size() < room)
            buffer.resize(qsizetype(room));
        const ssize_t count = ::read(file.fd, buffer.data() + filled, size_t(room - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        filled += count;
        if (filled > limit)
            return false;
        if (filled == room)
            room += 64 * 1024;
        else if (filled >= status.st_size)
            break;
    }
    buffer.truncate(qsizetype(filled));
    return true;
}

std::optional<QByteArray> read(const QString& path, qint64 limit)
{
    return load(path, limit).bytes;
}

QString write(const QString& path, QByteArrayView bytes)
{
    const auto failed = [&path](int error) {
        return QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    };
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return failed(errno);
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, size_t(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(descriptor);
            return failed(error);
        }
        written += count;
    }
    return ::close(descriptor) == 0 ? QString() : failed(errno);
}

}  // namespace FileBytes
