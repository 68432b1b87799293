#include "Trash.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "FileMove.h"
#include "TrashFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Trash {
namespace {

// "Path=" is the original location: absolute in the home trash, relative to
// the top directory in a mount's own trash (so the drive can be mounted
// elsewhere). The bytes are percent-encoded, slashes kept.
QByteArray trashInfo(const QString& itemPath, const TrashFolder::Location& trash)
{
    const QString original = trash.topDirectory.isEmpty() ? itemPath : QDir(trash.topDirectory).relativeFilePath(itemPath);
    const QString deleted = Clock::current().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QFile::encodeName(original), "/") + "\nDeletionDate=" + deleted.toLatin1() + "\n";
}

// The name the item takes in the trash on the given attempt: its own first,
// then "a 2.html", "a 3.html" … (folders and names without an extension
// take the number at the end).
QString candidateName(const QString& name, bool isFolder, int attempt)
{
    if (attempt == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (isFolder || dot <= 0)
        return QStringLiteral("%1 %2").arg(name).arg(attempt);
    return QStringLiteral("%1 %2%3").arg(name.left(dot)).arg(attempt).arg(name.mid(dot));
}

// The item's absolute path with the folders above it resolved, but not the
// item itself: a link is trashed as the link.
QString resolvedItemPath(const QFileInfo& item)
{
    const QString folder = QFileInfo(item.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(item.fileName());
}

}  // namespace

Result moveToTrash(const QString& path)
{
    const QFileInfo item(QDir::cleanPath(path));
    const QString name = item.fileName();
    if (path.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {{}, QStringLiteral("“%1” does not name a file or folder").arg(path)};
    struct stat status {};
    if (::lstat(QFile::encodeName(item.filePath()), &status) != 0)
        return {{}, qt_error_string(errno)};
    const QString itemPath = resolvedItemPath(item);
    if (itemPath.isEmpty())
        return {{}, QStringLiteral("its folder “%1” cannot be resolved").arg(item.absolutePath())};

    const TrashFolder::Location trash = TrashFolder::forItem(itemPath);
    if (!trash.ok())
        return {{}, trash.error};
    const QByteArray info = trashInfo(itemPath, trash);

    // The info file is created exclusively first: it reserves the name
    // against every other program trashing at the same moment.
    for (int attempt = 1;; ++attempt) {
        const QString trashedName = candidateName(name, S_ISDIR(status.st_mode), attempt);
        const QString infoPath = trash.path + "/info/" + trashedName + ".trashinfo";
        const int fd = ::open(QFile::encodeName(infoPath), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {{}, QStringLiteral("its entry in the Trash could not be made (%1)").arg(qt_error_string(errno))};
        }
        ::close(fd);
        if (const auto written = AtomicFile::write(infoPath, info); !written) {
            ::unlink(QFile::encodeName(infoPath));
            return {{}, written.error};
        }

        const QString trashedPath = trash.path + "/files/" + trashedName;
        const int error = FileMove::renameWithoutReplacing(itemPath, trashedPath);
        if (error == 0) {
            AtomicFile::syncFolder(trash.path + "/files");
            AtomicFile::syncFolder(QFileInfo(itemPath).path());
            return {trashedPath, {}};
        }
        ::unlink(QFile::encodeName(infoPath));
        if (error == EEXIST)
            continue;  // a leftover in "files" without its info file
        if (error == EXDEV)
            return {{}, QStringLiteral("the Trash “%1” is on another drive").arg(trash.path)};
        return {{}, qt_error_string(error)};
    }
}

}  // namespace Trash
