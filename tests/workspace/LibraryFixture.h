#pragma once

#include "StoreTestSupport.h"
#include "WorkspaceModels.h"

#include <QStringList>

// A workspace over the temporary library of LibraryFolderTest.
class LibraryFixture : public LibraryFolderTest {
protected:
    LibraryFixture();

    // A project in the library folder of that name, added to the workspace.
    ProjectPtr addProject(const QString& title);
    // A sheet with tags (and no file) at the end of the project's binder, or
    // in its trash.
    SheetPtr addSheet(const ProjectPtr& project, const QString& title, const QStringList& tags = {});
    SheetPtr addTrashedSheet(const ProjectPtr& project, const QString& title, const QStringList& tags = {});

    // Whether the project's manifest, or the library's tag file, was written
    // since the last call.
    bool takeSave(const ProjectPtr& project);
    bool takeTagFileWrite();

    WorkspacePtr workspace;
};
