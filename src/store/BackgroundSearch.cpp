#include "BackgroundSearch.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

BackgroundSearch::BackgroundSearch(QObject* parent) : QObject(parent) {}

void BackgroundSearch::search(const QString& query, const Workspace& workspace)
{
    const quint64 generation = ++m_generation;
    m_searching = true;
    // The model objects stay here, on the main thread; the worker is given
    // only the plain values.
    const SearchSnapshot snapshot = takeSearchSnapshot(workspace);
    auto* watcher = new QFutureWatcher<QList<SearchFinding>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, snapshot] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_searching = false;
        emit finished(searchHits(watcher->result(), snapshot));
    });
    watcher->setFuture(QtConcurrent::run(searchSheets, query, snapshot.sheets));
}

void BackgroundSearch::cancel()
{
    ++m_generation;
    m_searching = false;
}
