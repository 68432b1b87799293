/*
 * Decides by path text and by examining each component below the base whether a file may be read,
 * and reads it only then.
 */
#include "ContainedFiles.h"

#include "FileBytes.h"
#include "StrictUtf8.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace ContainedFiles {

bool crossesLink(const QString& path, const QString& base)
{
    const QString folder = QDir::cleanPath(QDir(base).absolutePath());
    // Folds ".." by text alone, so "a/../../x" ends up outside the folder and fails the test
    // below.
    const QString target = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    // The slash keeps "/lib-old" from passing as part of "/lib"; the base folder itself is refused
    // too.
    if (!target.startsWith(folder + u'/'))
        return true;
    QString walked = folder;
    for (const QString& part : target.sliced(folder.size() + 1).split(u'/')) {
        walked += u'/' + part;
        struct stat entry {};
        // lstat() describes a link itself, where stat() would follow it.
        if (::lstat(QFile::encodeName(walked).constData(), &entry) != 0)
            return false;  // nothing there yet
        if (S_ISLNK(entry.st_mode))
            return true;
    }
    return false;
}

std::optional<QByteArray> read(const QString& path, const QString& base)
{
    if (crossesLink(path, base))
        return std::nullopt;
    return FileBytes::read(path);
}

std::optional<QString> readUtf8(const QString& path, const QString& base)
{
    const std::optional<QByteArray> bytes = read(path, base);
    if (!bytes)
        return std::nullopt;
    return StrictUtf8::decode(*bytes);
}

}  // namespace ContainedFiles
