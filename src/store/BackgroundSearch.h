#pragma once

#include "LibrarySearch.h"

#include <QObject>
#include <QPointer>
#include <QSet>

class Workspace;

// The library search off the main thread, so that the search field never
// waits for the files: the model is copied into a snapshot here, the files
// are read and matched on the global thread pool, and the hits come back
// here. The snapshot is kept from one search to the next: a sheet's new
// title, tags, synopsis or file name mends its own entry, and any change to
// what the library holds has the next search take a new one. The workers
// also put the findings in order, and the main thread takes them as they
// come, going through neither the sheets nor the hits. Only the latest
// search reports: one that was superseded by a newer search, or cancelled,
// stops reading files and is dropped.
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
    void finished(const SearchHits& hits);

private:
    const SearchSnapshot& snapshotOf(const Workspace& workspace);
    void follow(const Workspace& workspace);
    void dropSnapshot();
    void stopRunning();

    // The workspace the snapshot was taken of; none while there is none.
    QPointer<const Workspace> m_snapshotOf;
    SearchSnapshot m_snapshot;
    // The snapshot's entries whose sheet changed since it was taken.
    QSet<qsizetype> m_changedEntries;
    // Holds the connections to the model that keep the snapshot true.
    QPointer<QObject> m_following;
    quint64 m_generation = 0;
    bool m_searching = false;
    // Set when the search under way is superseded or cancelled.
    SearchStop m_stop;
};
