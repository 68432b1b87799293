#include "BackgroundSearch.h"

#include <QFutureWatcher>

BackgroundSearch::BackgroundSearch(QObject* parent) : QObject(parent) {}

void BackgroundSearch::search(const QString& query, const Workspace& workspace)
{
    const quint64 generation = ++m_generation;
    m_searching = true;
    m_running.cancel();
    // The model objects stay here, on the main thread; the workers are given
    // only the plain values, and the outcomes are put in order back here.
    const SearchSnapshot snapshot = takeSearchSnapshot(workspace);
    m_running = startSheetSearch(query, snapshot.sheets);
    auto* watcher = new QFutureWatcher<SheetOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, snapshot] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_searching = false;
        emit finished(searchHits(searchFindings(watcher->future().results()), snapshot));
    });
    watcher->setFuture(m_running);
}

void BackgroundSearch::cancel()
{
    ++m_generation;
    m_searching = false;
    m_running.cancel();
}
