/*
 * Sets up two projects in a workspace, one to edit and one read-only, as members that tests reach
 * by name. Members fill in first, then the constructor installs the defaults, adds the groups and
 * hands both projects to the workspace. top() turns a project into the location a board opens on.
 */
#pragma once

#include "IndexCards.h"
#include "TemporaryLibrary.h"
#include "UserDefaults.h"

// A library in a temporary folder for the board's tests, with its own user
// defaults:
//   Novel: A, B, Part{P1}, Empty{}      Guide (read-only): Welcome
struct CardBoardLibrary : TemporaryLibrary {
    UserDefaults defaults{temporary.filePath(QStringLiteral("user-defaults.json"))};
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
        // A and B joined the novel during member initialisation, so the groups land at positions 2
        // and 3, which tests use as indexes.
        novel->appendItem(BinderItem(part));
        novel->appendItem(BinderItem(empty));
        part->setChildren({BinderItem(p1)});
        guide->setIsReadOnlyGuide(true);
        welcome = sheet(guide, QStringLiteral("Welcome"), QStringLiteral("<p>Hello.</p>"));
        workspace->appendProject(novel);
        workspace->appendProject(guide);
    }
    // This body runs before the members are destroyed, so the shared pointer is reset while
    // defaults still exists.
    ~CardBoardLibrary() { UserDefaults::setStandard(nullptr); }

    IndexCards::Location top(const ProjectPtr& project) const
    {
        return {CardContainer{project, nullptr}, project->title(), QStringLiteral("folder"), {}};
    }
};
