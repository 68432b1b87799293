#include "FileMove.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace FileMove {

int renameWithoutReplacing(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(from), AT_FDCWD, QFile::encodeName(to), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // Some file systems do not know the flag; look first, then rename.
    struct stat existing {};
    if (::lstat(QFile::encodeName(to), &existing) == 0)
        return EEXIST;
    return ::rename(QFile::encodeName(from), QFile::encodeName(to)) == 0 ? 0 : errno;
}

}  // namespace FileMove
