#pragma once

#include "LibrarySearch.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "StoreTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

// A library held in memory with its sheet and notes files on disk, for the
// search to look through.
class SearchFixture : public LibraryFolderTest {
protected:
    struct SheetSpec {
        QString body;
        QStringList tags{};
        QString synopsis{};
        QString notes{};
    };

    WorkspacePtr workspace = Workspace::create(root());

    ProjectPtr addProject(const QString& title)
    {
        const ProjectPtr project = ProjectDoc::create(
            {.id = QUuid::createUuid(), .folderURL = path(title), .title = title, .statuses = defaultStatuses()});
        workspace->appendProject(project);
        return project;
    }

    // A sheet with its file, not yet placed in a binder.
    SheetPtr makeSheet(ProjectDoc& project, const QString& title, const SheetSpec& spec)
    {
        const SheetPtr sheet = StoreTestSupport::makeSheet(title, QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                                      + QStringLiteral(".html"));
        sheet->setTags(spec.tags);
        sheet->setSynopsis(spec.synopsis);
        EXPECT_TRUE(writeSheetFiles(*sheet, project, spec.body, {}));
        if (!spec.notes.isEmpty())
            saveSheetNotes(spec.notes, *sheet, project);
        return sheet;
    }

    SheetPtr addSheet(ProjectDoc& project, const QString& title, const SheetSpec& spec)
    {
        const SheetPtr sheet = makeSheet(project, title, spec);
        project.appendItem(BinderItem(sheet));
        return sheet;
    }

    QList<SearchHit> search(const QString& query) const { return searchWorkspace(query, *workspace); }

    // Lists of titles as one text, so that a failure shows them.
    static std::string names(const QStringList& titles) { return titles.join(u" | ").toStdString(); }

    static std::string titles(const QList<SearchHit>& hits)
    {
        QStringList found;
        for (const SearchHit& hit : hits)
            found.append(hit.sheet->title());
        return names(found);
    }
};
