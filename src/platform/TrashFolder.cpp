#include "TrashFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace TrashFolder {
namespace {

// Makes a folder with mode 0700 unless one is already there. In the home
// trash a link to a folder will do (users move their trash that way); in a
// top directory's trash it will not.
QString ensureFolder(const QString& path, bool followLinks)
{
    if (::mkdir(QFile::encodeName(path), 0700) == 0)
        return {};
    const int error = errno;
    if (error != EEXIST)
        return QStringLiteral("the folder “%1” could not be created (%2)").arg(path, qt_error_string(error));
    struct stat info {};
    const int status = followLinks ? ::stat(QFile::encodeName(path), &info) : ::lstat(QFile::encodeName(path), &info);
    if (status != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("“%1” is not a folder").arg(path);
    return {};
}

QString ensureFilesAndInfo(const QString& trash, bool followLinks)
{
    for (const QString& folder : {trash + "/files", trash + "/info"}) {
        if (QString error = ensureFolder(folder, followLinks); !error.isEmpty())
            return error;
    }
    return {};
}

QString dataHome()
{
    // The XDG base directory rules make a relative value invalid: it is ignored.
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + "/.local/share";
}

// The device of path, or of its nearest existing ancestor while it does not
// exist yet (the home trash is made on first use).
dev_t deviceOfNearest(QString path)
{
    struct stat info {};
    while (::stat(QFile::encodeName(path), &info) != 0 && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return info.st_dev;
}

// The highest folder above the item that is still on the item's device.
QString topDirectoryOf(const QString& absolutePath, dev_t device)
{
    QString folder = QFileInfo(absolutePath).path();
    while (folder != QLatin1String("/")) {
        const QString parent = QFileInfo(folder).path();
        struct stat info {};
        if (::stat(QFile::encodeName(parent), &info) != 0 || info.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

}  // namespace

Location home()
{
    const QString data = dataHome();
    const QString trash = data + "/Trash";
    if (!QDir().mkpath(data))
        return {trash, {}, QStringLiteral("the folder “%1” could not be created").arg(data)};
    QString error = ensureFolder(trash, true);
    if (error.isEmpty())
        error = ensureFilesAndInfo(trash, true);
    return {trash, {}, error};
}

Location atTopDirectory(const QString& topDirectory)
{
    const QString trash = QDir(topDirectory).filePath(QStringLiteral(".Trash-%1").arg(::getuid()));
    QString error = ensureFolder(trash, false);
    if (error.isEmpty()) {
        struct stat info {};
        if (::lstat(QFile::encodeName(trash), &info) != 0 || info.st_uid != ::getuid())
            error = QStringLiteral("“%1” belongs to another user").arg(trash);
    }
    if (error.isEmpty())
        error = ensureFilesAndInfo(trash, false);
    return {trash, topDirectory, error};
}

Location forItem(const QString& absolutePath)
{
    struct stat item {};
    if (::lstat(QFile::encodeName(absolutePath), &item) != 0)
        return {{}, {}, qt_error_string(errno)};
    if (deviceOfNearest(dataHome() + "/Trash") == item.st_dev)
        return home();
    Location onItsDrive = atTopDirectory(topDirectoryOf(absolutePath, item.st_dev));
    if (!onItsDrive.ok())
        onItsDrive.error = QStringLiteral("its drive has no usable Trash: %1").arg(onItsDrive.error);
    return onItsDrive;
}

}  // namespace TrashFolder
