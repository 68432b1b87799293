#include "ScrivenerImportStaging.h"

#include "FileNames.h"

#include <QDir>

ScrivenerImportStaging::ScrivenerImportStaging(ProjectPtr project, const Workspace& workspace)
    : project(std::move(project)), libraryTags(workspace.allTags())
{
}

void ScrivenerImportStaging::addFile(const QString& path, const QByteArray& bytes, const QString& title)
{
    files.append({QDir(project->folderURL()).relativeFilePath(path), bytes});
    fileTitles.append(title);
}

QString ScrivenerImportStaging::takeSheetFileName(const QString& title)
{
    const QString name = ProjectStore::uniqueSheetFileName(
        title, QStringLiteral("html"), [this](const QString& candidate) { return sheetFileNames.contains(candidate); });
    sheetFileNames.insert(name);
    return name;
}
