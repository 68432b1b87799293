#pragma once

#include "JsonText.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUuid>

// Where things live in the library root and in a project folder.
namespace ProjectPaths {

// ".tarnwicket": the hidden folder of a project (manifest copy, activity log)
// and of the library root (tag colours).
inline QString hiddenFolder(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".tarnwicket"));
}

inline QString manifest(const QString& projectFolder)
{
    return QDir(projectFolder).filePath(QStringLiteral("project.json"));
}

inline QString manifestBackup(const QString& projectFolder)
{
    return QDir(hiddenFolder(projectFolder)).filePath(QStringLiteral("project.backup.json"));
}

inline QString tagLibrary(const QString& root)
{
    return QDir(hiddenFolder(root)).filePath(QStringLiteral("tags.json"));
}

inline QString sheetsFolder(const QString& projectFolder)
{
    return QDir(projectFolder).filePath(QStringLiteral("sheets"));
}

inline QString notesFolder(const QString& projectFolder)
{
    return QDir(projectFolder).filePath(QStringLiteral("notes"));
}

// A sheet's folder of version snapshots, named by its upper-case id.
inline QString versionsFolder(const QString& projectFolder, const QUuid& sheetID)
{
    return QDir(projectFolder).filePath(QStringLiteral("versions/") + JsonText::uuidText(sheetID));
}

// Anything at the path counts, a dangling symbolic link included.
inline bool existsAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The name without its last extension ("a.b.html" gives "a.b"); a leading
// dot does not start an extension.
inline QString withoutExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

}  // namespace ProjectPaths
