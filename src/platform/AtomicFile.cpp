#include "AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace AtomicFile {

Result write(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    // Writing in place could leave a half-written file behind; never allow it.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a short write (a full disk, a size limit) shows up here:
    // a buffered QSaveFile in Qt 6.4 can commit a truncated file as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {QStringLiteral("cannot open %1 for writing: %2").arg(path, file.errorString())};
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {QStringLiteral("cannot write %1: %2").arg(path, reason)};
    }
    if (!file.commit())
        return {QStringLiteral("cannot save %1: %2").arg(path, file.errorString())};
    if (!syncFolder(QFileInfo(path).absolutePath()))
        return {QStringLiteral("cannot sync the folder of %1").arg(path)};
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

}  // namespace AtomicFile
