#pragma once

#include "IndexCards.h"
#include "ModelFactories.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "StatusOperations.h"
#include "UserDefaults.h"
#include "WorkspaceModels.h"

#include <QDir>
#include <QTemporaryDir>

// A library in a temporary folder for the board's tests, with its own user
// defaults:
//   Novel: A, B, Part{P1}, Empty{}      Guide (read-only): Welcome
struct CardBoardLibrary {
    QTemporaryDir temporary;
    UserDefaults defaults{temporary.filePath(QStringLiteral("user-defaults.json"))};
    WorkspacePtr workspace = Workspace::create(temporary.path());
    ProjectPtr novel = project(QStringLiteral("Novel"));
    ProjectPtr guide = project(QStringLiteral("Guide"));
    SheetPtr a = sheet(novel, QStringLiteral("A"), QStringLiteral("<p>Alpha opening.</p><p>More alpha.</p>"));
    SheetPtr b = sheet(novel, QStringLiteral("B"), QStringLiteral("<p>Beta.</p>"));
    GroupPtr part = ModelFactories::group(QStringLiteral("Part"));
    GroupPtr empty = ModelFactories::group(QStringLiteral("Empty"));
    SheetPtr p1 = ModelFactories::sheet(QStringLiteral("P1"));
    SheetPtr welcome;

    CardBoardLibrary()
    {
        UserDefaults::setStandard(&defaults);
        novel->appendItem(BinderItem(part));
        novel->appendItem(BinderItem(empty));
        part->setChildren({BinderItem(p1)});
        guide->setIsReadOnlyGuide(true);
        welcome = sheet(guide, QStringLiteral("Welcome"), QStringLiteral("<p>Hello.</p>"));
        workspace->appendProject(novel);
        workspace->appendProject(guide);
    }
    ~CardBoardLibrary() { UserDefaults::setStandard(nullptr); }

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

    SheetPtr sheet(const ProjectPtr& project, const QString& title, const QString& html)
    {
        const SheetPtr made = ModelFactories::sheet(title);
        made->setFileName(title + QStringLiteral(".html"));
        project->appendItem(BinderItem(made));
        if (!writeSheetFiles(*made, *project, html, {}))
            qFatal("cannot write a sheet");
        return made;
    }

    IndexCards::Location top(const ProjectPtr& project) const
    {
        return {CardContainer{project, nullptr}, project->title(), QStringLiteral("folder"), {}};
    }
};
