/*
 * Builds projects and sheets in memory over a temporary library and tells tests whether a file was
 * written, by deleting it and reporting if it was there.
 */
#include "LibraryFixture.h"

#include <QDir>
#include <QFile>

LibraryFixture::LibraryFixture() : workspace(Workspace::create(root())) {}

ProjectPtr LibraryFixture::addProject(const QString& title)
{
    ProjectPtr project = makeProject(title, title);
    QDir().mkpath(QDir(project->folderURL()).filePath(QStringLiteral("sheets")));
    // Removes any manifest the set-up has left, so that a test's first takeSave answers only for
    // later writes.
    takeSave(project);
    workspace->appendProject(project);
    return project;
}

SheetPtr LibraryFixture::addSheet(const ProjectPtr& project, const QString& title, const QStringList& tags)
{
    SheetPtr sheet = StoreTestSupport::makeSheet(title, title + QStringLiteral(".html"));
    sheet->setTags(tags);
    project->appendItem(BinderItem(sheet));
    return sheet;
}

SheetPtr LibraryFixture::addTrashedSheet(const ProjectPtr& project, const QString& title, const QStringList& tags)
{
    SheetPtr sheet = addSheet(project, title, tags);
    project->removeItem(sheet->id());
    project->appendToTrash(sheet);
    return sheet;
}

bool LibraryFixture::takeSave(const ProjectPtr& project)
{
    // Removal succeeds only if the file exists, so asking also resets the answer for the next
    // call.
    return QFile::remove(QDir(project->folderURL()).filePath(QStringLiteral("project.json")));
}

bool LibraryFixture::takeTagFileWrite()
{
    return QFile::remove(path(QStringLiteral(".tarnwicket/tags.json")));
}
