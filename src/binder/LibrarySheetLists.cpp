#include "LibrarySheetLists.h"

#include "IndexCards.h"
#include "WorkspaceModels.h"

LibrarySheetLists::LibrarySheetLists(const Workspace& workspace, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
{
    // Heard from the start, before the window's own connection: the window
    // reads its board while the workspace announces the change.
    connect(&m_workspace, &Workspace::projectsChanged, this, [this] {
        forget(m_all);
        forget(m_recent);
    });
}

LibrarySheetLists::~LibrarySheetLists()
{
    forget(m_all);
    forget(m_recent);
}

std::optional<LibrarySheetLists::Kept>* LibrarySheetLists::keptFor(LibraryScope scope) const
{
    switch (scope.value()) {
    case LibraryScope::all: return &m_all;
    case LibraryScope::recent: return &m_recent;
    case LibraryScope::archived:
    case LibraryScope::trash: break;
    }
    return nullptr;
}

QList<SheetInProject> LibrarySheetLists::sheets(LibraryScope scope) const
{
    std::optional<Kept>* kept = keptFor(scope);
    if (!kept)
        return IndexCards::librarySheets(scope, m_workspace);
    if (!*kept) {
        kept->emplace(Kept{IndexCards::librarySheets(scope, m_workspace), {}});
        watch(*kept, scope == LibraryScope::all ? &SheetRef::titleChanged : &SheetRef::lastModifiedDateChanged);
    }
    return (*kept)->sheets;
}

void LibrarySheetLists::watch(std::optional<Kept>& kept, void (SheetRef::*orderChanged)()) const
{
    // Every sheet of the trees is heard, not only those listed: Recent shows
    // the newest few, and any sheet's new date can bring it in.
    QList<QMetaObject::Connection>& watching = kept->watching;
    const auto stale = [&kept] { forget(kept); };
    for (const ProjectPtr& project : m_workspace.projects()) {
        watching.append(connect(project.get(), &ProjectDoc::itemsChanged, this, stale));
        for (const GroupPtr& group : project->allGroups())
            watching.append(connect(group.get(), &GroupRef::childrenChanged, this, stale));
        anySheetItem(project->items(), [&](const BinderItem& item) {
            watching.append(connect(item.sheet().get(), orderChanged, this, stale));
            return false;
        });
    }
}

void LibrarySheetLists::forget(std::optional<Kept>& kept)
{
    if (!kept)
        return;
    // Taken out first: a disconnection may run while one of them is calling.
    const QList<QMetaObject::Connection> watching = std::exchange(kept->watching, {});
    kept.reset();
    for (const QMetaObject::Connection& connection : watching)
        disconnect(connection);
}
