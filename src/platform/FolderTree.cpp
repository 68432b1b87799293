#include "FolderTree.h"

#include "FileMove.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace FolderTree {

namespace {

fs::path toPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString describe(const fs::path& path, const std::error_code& error)
{
    return QStringLiteral("%1: %2").arg(QFile::decodeName(path.c_str()), QString::fromStdString(error.message()));
}

QString copyFolder(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (!fs::create_directory(to, error))
        return describe(to, error ? error : std::make_error_code(std::errc::file_exists));
    fs::directory_iterator entries(from, error);
    if (error)
        return describe(from, error);
    for (const fs::directory_entry& entry : entries) {
        const fs::file_status status = entry.symlink_status(error);
        if (error)
            return describe(entry.path(), error);
        const fs::path target = to / entry.path().filename();
        if (fs::is_directory(status)) {
            if (QString failure = copyFolder(entry.path(), target); !failure.isEmpty())
                return failure;
        } else if (fs::is_regular_file(status)) {
            if (!fs::copy_file(entry.path(), target, error))
                return describe(target, error);
            fs::last_write_time(target, fs::last_write_time(entry.path(), error), error);
            if (error)
                return describe(target, error);
        }
    }
    // Last, as every file written into the copy moved its time.
    fs::last_write_time(to, fs::last_write_time(from, error), error);
    return error ? describe(to, error) : QString();
}

}  // namespace

QString copy(const QString& from, const QString& to)
{
    return copyFolder(toPath(from), toPath(to));
}

QString move(const QString& from, const QString& to)
{
    const int renamed = FileMove::renameWithoutReplacing(from, to);
    if (renamed == 0)
        return {};
    if (renamed != EXDEV)
        return QStringLiteral("cannot move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(renamed)));

    std::error_code error;
    const fs::path source = toPath(from);
    if (fs::exists(toPath(to), error))
        return QStringLiteral("cannot move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(EEXIST)));
    QString failure;
    if (fs::is_directory(fs::symlink_status(source, error)))
        failure = copy(from, to);
    else if (!fs::copy_file(source, toPath(to), error))
        failure = describe(toPath(to), error);
    if (failure.isEmpty() && !syncFileSystem(to))
        failure = QStringLiteral("cannot sync %1").arg(to);
    if (!failure.isEmpty()) {
        fs::remove_all(toPath(to), error);
        return QStringLiteral("cannot move %1 to %2: %3").arg(from, to, failure);
    }
    fs::remove_all(source, error);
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
