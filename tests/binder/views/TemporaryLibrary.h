#pragma once

#include "ModelFactories.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "StatusOperations.h"
#include "WorkspaceModels.h"

#include <QDir>
#include <QTemporaryDir>

// A workspace in a temporary folder, with the makers of its projects and
// sheets; the binder views' test libraries build on it.
struct TemporaryLibrary {
    QTemporaryDir temporary;
    WorkspacePtr workspace = Workspace::create(temporary.path());

    // A saved project folder, not yet in the workspace.
    ProjectPtr project(const QString& title)
    {
        QDir().mkpath(temporary.filePath(title + QStringLiteral("/sheets")));
        const ProjectPtr made = ProjectDoc::create({.id = QUuid::createUuid(),
                                                    .folderURL = temporary.filePath(title),
                                                    .title = title,
                                                    .statuses = defaultStatuses()});
        ProjectStore::saveManifest(*made);
        return made;
    }

    // A sheet at the end of the project's top level, its file holding the html.
    SheetPtr sheet(const ProjectPtr& project, const QString& title, const QString& html)
    {
        const SheetPtr made = ModelFactories::sheet(title);
        made->setFileName(title + QStringLiteral(".html"));
        project->appendItem(BinderItem(made));
        if (!writeSheetFiles(*made, *project, html, {}))
            qFatal("cannot write a sheet");
        return made;
    }
};
