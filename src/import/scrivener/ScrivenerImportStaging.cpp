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

void ScrivenerImportStaging::addFile(const QString& path, std::function<QByteArray()> make, const QString& title)
{
    makers.append({files.size(), std::move(make)});
    addFile(path, QByteArray(), title);
}

void ScrivenerImportStaging::materialize()
{
    for (const auto& [index, make] : std::as_const(makers))
        files[index].bytes = make();
    makers.clear();
}

QString ScrivenerImportStaging::takeSheetFileName(const QString& title)
{
    const QString name = ProjectStore::uniqueSheetFileName(
        title, QStringLiteral("html"), [this](const QString& candidate) { return sheetFileNames.contains(candidate); });
    sheetFileNames.insert(name);
    return name;
}
