#pragma once

#include "LibrarySearch.h"

#include <QObject>

class Workspace;

// The library search off the main thread, so that the search field never
// waits for the files: each search takes a snapshot of the model here, reads
// and matches the files on the global thread pool, and reports its hits back
// here. Only the latest search reports: one that was superseded by a newer
// search, or cancelled, stops reading files and is dropped.
class BackgroundSearch final : public QObject {
    Q_OBJECT

public:
    explicit BackgroundSearch(QObject* parent = nullptr);

    // Starts searching the workspace for the query.
    void search(const QString& query, const Workspace& workspace);
    // Drops the result of the search under way, if any.
    void cancel();
    // The latest search has neither reported nor been cancelled.
    bool isSearching() const { return m_searching; }

signals:
    // The hits of the latest search, in result order.
    void finished(const QList<SearchHit>& hits);

private:
    quint64 m_generation = 0;
    bool m_searching = false;
    QFuture<SheetOutcome> m_running;
};
