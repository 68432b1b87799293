/*
 * Looks through the entries a project reads and writes, in a fixed order, and names the first that
 * is a symbolic link.
 */
#include "ProjectLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ProjectStore {

std::optional<QString> linkedEntry(const QString& projectFolder)
{
    static const QStringList guardedEntries = {
        QStringLiteral("project.json"), QStringLiteral("sheets"), QStringLiteral("notes"),
        QStringLiteral("versions"),     QStringLiteral(".tarnwicket"),
    };
    for (const QString& name : guardedEntries) {
        // Tests the entry itself, so a link to nowhere counts too.
        if (QFileInfo(QDir(projectFolder).filePath(name)).isSymLink())
            return name;
    }
    return std::nullopt;
}

}  // namespace ProjectStore
