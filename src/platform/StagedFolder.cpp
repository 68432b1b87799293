#include "StagedFolder.h"

#include "AtomicFile.h"
#include "FileMove.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StagedFolder {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// 0, or the errno of the failure. `made` holds the folders made so far, so
// that each is made once.
int makeFolders(const QString& root, const QStringList& parts, QSet<QString>& made)
{
    QString path = root;
    for (const QString& part : parts) {
        path += u'/' + part;
        if (made.contains(path))
            continue;
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        made.insert(path);
    }
    return 0;
}

int writeNewFile(const QString& path, const QByteArray& bytes)
{
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    return ::close(descriptor) == 0 ? 0 : errno;
}

int writeFile(const QString& root, const File& file, QSet<QString>& made)
{
    const QStringList parts = file.relativePath.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
        return EINVAL;
    if (const int error = makeFolders(root, parts.first(parts.size() - 1), made))
        return error;
    return writeNewFile(root + u'/' + parts.join(u'/'), file.bytes);
}

// 0, or the errno of the failure: every write of the file system holding the
// folder reaches the disk.
int syncFileSystem(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int result = ::syncfs(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return result;
}

}  // namespace

Result write(const QString& destination, const QList<File>& files, const std::function<void(qsizetype)>& progress,
             const std::atomic<bool>* stop)
{
    Result result;
    const QFileInfo target(destination);
    const QString staging = QDir(target.absolutePath())
                                .filePath(u'.' + target.fileName() + QStringLiteral(".partial-")
                                          + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (::mkdir(QFile::encodeName(staging).constData(), 0777) != 0) {
        result.error = errnoText(errno);
        return result;
    }
    const auto abandon = [&] {
        QDir(staging).removeRecursively();
        return result;
    };

    QSet<QString> made;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (stop && stop->load()) {
            result.stopped = true;
            return abandon();
        }
        if (const int error = writeFile(staging, files[i], made))
            result.failures.append({i, errnoText(error)});
        if (progress)
            progress(i + 1);
    }
    if (!result.failures.isEmpty())
        return abandon();
    if (const int error = syncFileSystem(staging)) {
        result.error = errnoText(error);
        return abandon();
    }
    if (const int error = FileMove::renameWithoutReplacing(staging, destination)) {
        result.error = errnoText(error);
        return abandon();
    }
    AtomicFile::syncFolder(target.absolutePath());
    return result;
}

}  // namespace StagedFolder
