#pragma once

#include "ModelPtr.h"
#include "ModelQueries.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class Workspace;

// The library-wide search: every sheet of every project (archived ones and
// the guide too, never the trash) by its title, tags, synopsis, text and
// notes. There is no index: each search reads the sheet and notes files
// afresh. Hits found by title, tag or synopsis come first, then those found
// only in the text or the notes; within each, project then binder order.

// One result. A sheet gives at most one hit.
struct SearchHit {
    SheetPtr sheet;
    ProjectPtr project;
    // The text shown under the sheet's title in the results.
    QString snippet;
    // Found only through its notes; the snippet comes from them.
    bool inNotes = false;
};

// Reads the model and the files on the calling thread (the main thread).
QList<SearchHit> searchWorkspace(const QString& query, const Workspace& workspace);

// What the search needs of one sheet, as plain values taken on the main
// thread, so that the files can be searched on another.
struct SearchableSheet {
    QString title;
    QStringList tags;
    QString synopsis;
    // Absolute path of the sheet's HTML file.
    QString sheetFile;
    // Absolute path of its notes file; empty when the sheet has no notes.
    QString notesFile;
};

// A library's sheets in search order, with the model objects they stand for.
// The objects are for the main thread only: hand just `sheets` to a worker.
struct SearchSnapshot {
    QList<SearchableSheet> sheets;
    QList<SheetInProject> owners;
};

SearchSnapshot takeSearchSnapshot(const Workspace& workspace);
// One sheet's entry of a snapshot, as it stands now.
SearchableSheet searchableSheet(const SheetRef& sheet, const ProjectDoc& project);

// One hit in plain values: the index of the sheet in the snapshot.
struct SearchFinding {
    qsizetype index = 0;
    QString snippet;
    bool inNotes = false;
};

// Set to have a search under way skip the sheets it has not examined yet.
using SearchStop = std::shared_ptr<std::atomic<bool>>;

// Starts the search on the global thread pool and returns at once. The
// sheets are examined there, and their findings put in result order there
// too (the sheets found by title, tags or synopsis first), so that the
// calling thread takes only the one list. Touches no model object. No task
// of the search waits inside the pool, so searches started while others run
// never hold each other up, however few threads the pool has. Once `stop`
// is set the findings are incomplete.
QFuture<QList<SearchFinding>> startSearch(const QString& query, const QList<SearchableSheet>& sheets,
                                          SearchStop stop = {});

// The whole search, waiting for it on the calling thread.
QList<SearchFinding> searchSheets(const QString& query, const QList<SearchableSheet>& sheets);

// The findings as hits, back on the main thread.
QList<SearchHit> searchHits(const QList<SearchFinding>& findings, const SearchSnapshot& snapshot);

// How many sheets the main thread has gone through to put a search's
// findings in order, since the start: tests read it to see what a search key
// costs there.
qint64 sheetsOrderedOnMainThread();
