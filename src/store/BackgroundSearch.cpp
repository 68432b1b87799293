/*
 * Runs each search on worker threads against a copied snapshot and lets through only the result
 * whose generation is still current. The snapshot is reused between searches: sheet changes mark
 * single entries, which snapshotOf() mends at the next search, while structural changes empty it
 * through dropSnapshot() and force a full retake.
 */
#include "BackgroundSearch.h"

#include "SheetChanges.h"
#include "WorkspaceModels.h"

#include <QFutureWatcher>

BackgroundSearch::BackgroundSearch(QObject* parent) : QObject(parent)
{
    // A sheet's change marks its entries to be taken again at the next search.
    connect(&SheetChanges::instance(), &SheetChanges::sheetChanged, this, [this](const QUuid& sheetID) {
        // One sheet can have several entries under its id; a sheet outside the snapshot has none
        // and marks nothing.
        const QMultiHash<QUuid, qsizetype>& entriesOf = m_snapshot.entriesOf;
        for (auto entry = entriesOf.constFind(sheetID); entry != entriesOf.cend() && entry.key() == sheetID; ++entry)
            m_changedEntries.insert(*entry);
    });
}

void BackgroundSearch::search(const QString& query, const Workspace& workspace)
{
    const quint64 generation = ++m_generation;
    m_searching = true;
    stopRunning();
    // The model objects stay here, on the main thread; the workers are given
    // only the plain values, and the findings are made hits back here.
    const SearchSnapshot snapshot = snapshotOf(workspace);
    // A fresh flag for each search, so that stopping the old one cannot stop the new one.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    auto* watcher = new QFutureWatcher<SearchFindings>(this);
    // The handler keeps its own copy of the snapshot, so mending or dropping m_snapshot meanwhile
    // cannot mismatch findings and sheets.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, snapshot] {
        watcher->deleteLater();
        // If search 1 ends after search 2 began, it compares 1 with 2 and reports nothing;
        // m_searching stays true for search 2.
        if (generation != m_generation)
            return;
        m_searching = false;
        emit finished(SearchHits(watcher->future().result(), snapshot));
    });
    // Set after connecting, so that a quick finish is not missed.
    watcher->setFuture(startSearch(query, snapshot.sheets, m_stop));
}

void BackgroundSearch::cancel()
{
    ++m_generation;
    m_searching = false;
    stopRunning();
}

void BackgroundSearch::stopRunning()
{
    // Relaxed order is enough, as the flag only asks for a stop and publishes no other data.
    if (m_stop)
        m_stop->store(true, std::memory_order_relaxed);
    m_stop.reset();
}

const SearchSnapshot& BackgroundSearch::snapshotOf(const Workspace& workspace)
{
    if (m_snapshotOf != &workspace) {
        m_snapshot = takeSearchSnapshot(workspace);
        m_snapshotOf = &workspace;
        m_changedEntries.clear();
        follow(workspace);
        return m_snapshot;
    }
    // The marked positions still fit, because a structural change clears them along with the
    // snapshot.
    for (const qsizetype entry : std::as_const(m_changedEntries)) {
        const SheetInProject& owner = m_snapshot.owners.at(entry);
        m_snapshot.sheets[entry] = searchableSheet(*owner.sheet, *owner.project);
    }
    m_changedEntries.clear();
    return m_snapshot;
}

void BackgroundSearch::follow(const Workspace& workspace)
{
    // Deleting the context object cuts every connection made for the previous snapshot at once.
    delete m_following;
    m_following = new QObject(this);
    QObject* const following = m_following;
    const auto drop = [this] { dropSnapshot(); };
    connect(&workspace, &Workspace::projectsChanged, following, drop);
    connect(&workspace, &Workspace::rootURLChanged, following, drop);
    for (const ProjectPtr& project : workspace.projects()) {
        connect(project.get(), &ProjectDoc::folderURLChanged, following, drop);
        connect(project.get(), &ProjectDoc::itemsChanged, following, drop);
        connect(project.get(), &ProjectDoc::trashChanged, following, drop);
        connect(project.get(), &ProjectDoc::notedSheetIDsChanged, following, drop);
        for (const GroupPtr& group : project->allGroups())
            connect(group.get(), &GroupRef::childrenChanged, following, drop);
    }
}

void BackgroundSearch::dropSnapshot()
{
    // Called from a model signal: the connections go with the next snapshot.
    m_snapshotOf = nullptr;
    m_snapshot = {};
    m_changedEntries.clear();
}
