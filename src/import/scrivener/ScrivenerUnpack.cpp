#include "ScrivenerUnpack.h"

#include "FolderTree.h"
#include "TemporaryWork.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ScrivenerUnpack {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Errors that concern one entry only (a name taken twice, a file where the
// entry needs a folder, a name too long): the entry is skipped.
bool concernsEntryOnly(int error)
{
    return error == EEXIST || error == ENOTDIR || error == EISDIR || error == ELOOP || error == ENAMETOOLONG;
}

// 0, or the errno of the failure.
int makeFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

int writeNewFile(const QByteArray& path, const QByteArray& data)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return errno;
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(descriptor, data.constData() + written, size_t(data.size() - written));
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

// 0, or the errno of the failure: the folders of the parts below the root,
// then the file.
int writeEntry(const QString& root, const QStringList& parts, const QByteArray& data)
{
    QString path = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts[i];
        if (const int error = makeFolder(QFile::encodeName(path)))
            return error;
    }
    path += u'/' + parts.last();
    return writeNewFile(QFile::encodeName(path), data);
}

bool isResourceEntry(const QString& part)
{
    return part == u"__MACOSX" || part == u".DS_Store" || part.startsWith(u"._");
}

Result failure(const QString& folder, bool tooLarge, bool stopped, const QString& error)
{
    FolderTree::remove(folder);
    return {.folder = {}, .tooLarge = tooLarge, .stopped = stopped, .error = error};
}

}  // namespace

std::optional<QStringList> keptParts(const QString& entryName)
{
    if (entryName.endsWith(u'/'))
        return std::nullopt;
    QStringList parts;
    for (const QString& part : entryName.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".." || isResourceEntry(part))
            return std::nullopt;
        if (part == u"." || part.contains(QChar(0)))
            continue;
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

Result unpack(const ZipReader& archive, qint64 limit, const std::atomic<bool>* stop)
{
    const TemporaryWork::Folder made = TemporaryWork::makeTemporaryFolder(TemporaryWork::Kind::ScrivenerImport);
    if (made.path.isEmpty())
        return {.folder = {}, .tooLarge = false, .stopped = false, .error = made.error};
    const QString folder = made.path;

    // Sorted, so that the same archive always unpacks the same way.
    QStringList names = archive.entries().keys();
    names.sort();
    qint64 total = 0;
    int unreadable = 0;
    for (const QString& name : std::as_const(names)) {
        if (stop && stop->load())
            return failure(folder, false, true, {});
        const std::optional<QStringList> parts = keptParts(name);
        if (!parts)
            continue;
        // A size that cannot be true is no reason to refuse the rest.
        const ZipReader::Entry entry = archive.entries().value(name);
        if (!entry.sizeCanBeTrue()) {
            ++unreadable;
            continue;
        }
        // Checked before inflating, then again on what came out.
        if (total + entry.unpackedSize() > limit)
            return failure(folder, true, false, {});
        const std::optional<QByteArray> data = archive.data(name);
        if (!data) {
            ++unreadable;
            continue;
        }
        total += data->size();
        if (total > limit)
            return failure(folder, true, false, {});
        const int error = writeEntry(folder, *parts, *data);
        if (error != 0 && !concernsEntryOnly(error))
            return failure(folder, false, false, errnoText(error));
    }
    return {.folder = folder, .tooLarge = false, .stopped = false, .error = {}, .unreadableEntries = unreadable};
}

}  // namespace ScrivenerUnpack
