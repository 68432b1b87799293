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
        forget(m_tagged);
    });
}

LibrarySheetLists::~LibrarySheetLists()
{
    forget(m_all);
    forget(m_recent);
    forget(m_tagged);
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
        watchTrees(*kept);
        // Every sheet of the trees is heard, not only those listed: Recent
        // shows the newest few, and any sheet's new date can bring it in.
        const auto orderChanged = scope == LibraryScope::all ? &SheetRef::titleChanged : &SheetRef::lastModifiedDateChanged;
        for (const ProjectPtr& project : m_workspace.projects()) {
            anySheetItem(project->items(), [&](const BinderItem& item) {
                watchSheet(*kept, *item.sheet(), orderChanged);
                return false;
            });
        }
    }
    return (*kept)->sheets;
}

QList<SheetInProject> LibrarySheetLists::sheetsWithTag(const QString& tag) const
{
    if (m_tagged && m_tag != tag)
        forget(m_tagged);
    if (!m_tagged) {
        m_tag = tag;
        m_tagged.emplace(Kept{IndexCards::taggedSheets(tag, m_workspace), {}});
        watchTrees(m_tagged);
        // Any sheet's tags can bring it in or take it out; only a listed
        // sheet's date can move it.
        for (const ProjectPtr& project : m_workspace.projects()) {
            anySheetItem(project->items(), [&](const BinderItem& item) {
                watchSheet(m_tagged, *item.sheet(), &SheetRef::tagsChanged);
                return false;
            });
        }
        for (const SheetInProject& listed : m_tagged->sheets)
            watchSheet(m_tagged, *listed.sheet, &SheetRef::lastModifiedDateChanged);
    }
    return m_tagged->sheets;
}

void LibrarySheetLists::watchTrees(std::optional<Kept>& kept) const
{
    const auto stale = [&kept] { forget(kept); };
    for (const ProjectPtr& project : m_workspace.projects()) {
        kept->watching.append(connect(project.get(), &ProjectDoc::itemsChanged, this, stale));
        for (const GroupPtr& group : project->allGroups())
            kept->watching.append(connect(group.get(), &GroupRef::childrenChanged, this, stale));
    }
}

void LibrarySheetLists::watchSheet(std::optional<Kept>& kept, const SheetRef& sheet, void (SheetRef::*changed)()) const
{
    kept->watching.append(connect(&sheet, changed, this, [&kept] { forget(kept); }));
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
