/*
 * Builds the list of places to look for a bundled folder, starting from the running executable's
 * real location.
 */
#include "ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFolders {

QString programFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

std::optional<QString> buildTreeAbove(const QString& folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return std::nullopt;
    // The starting folder is tested before its parents, and the climb ends when cdUp fails at the
    // root.
    do {
        if (QFileInfo(dir.filePath(QStringLiteral("CMakeCache.txt"))).isFile())
            return dir.absolutePath();
    } while (dir.cdUp());
    return std::nullopt;
}

QStringList candidates(const QString& name, const QString& programFolder)
{
    // Paths are listed without checking that they exist, so the caller must test them in order.
    QStringList found{QDir(programFolder).filePath(name)};
    if (const std::optional<QString> tree = buildTreeAbove(programFolder))
        found.append(QDir(*tree).filePath(name));
    return found;
}

QStringList candidates(const QString& name)
{
    return candidates(name, programFolder());
}

}  // namespace ProgramFolders
