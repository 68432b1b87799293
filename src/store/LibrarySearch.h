#pragma once

#include "ModelPtr.h"
#include "ModelQueries.h"
#include "SearchText.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <memory>

class QThreadPool;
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
    // The entries by their sheet's id: a copied project may repeat ids.
    QMultiHash<QUuid, qsizetype> entriesOf;
};

SearchSnapshot takeSearchSnapshot(const Workspace& workspace);
// One sheet's entry of a snapshot, as it stands now.
SearchableSheet searchableSheet(const SheetRef& sheet, const ProjectDoc& project);

// A search's hits in plain values, in result order: each the index of its
// sheet in the snapshot, with its snippet a span of one text they all share.
// Ten thousand findings are then two blocks of memory to hand over and let
// go, not ten thousand strings made on another thread. A snippet is made
// into the text shown ("…" where it was cut) only when its hit is asked for.
struct SearchFindings {
    struct Finding {
        qsizetype index = 0;
        qsizetype snippetStart = 0;
        qsizetype snippetLength = 0;
        bool inNotes = false;
        bool cutBefore = false;
        bool cutAfter = false;
    };
    QList<Finding> found;
    QString snippets;

    // A snippet shown as it is.
    void append(qsizetype index, QStringView snippet, bool inNotes);
    void append(qsizetype index, const Snippet& snippet, bool inNotes);
    QString snippet(const Finding& finding) const;
};

// Set to have a search under way skip the sheets it has not examined yet.
using SearchStop = std::shared_ptr<std::atomic<bool>>;

// The search's own thread pool. Its workers ask for long time slices
// (WorkerThreads), so that the window's thread goes first while they read.
QThreadPool& librarySearchPool();

// Starts the search on librarySearchPool() and returns at once. The
// sheets are examined there, and their findings put in result order there
// too (the sheets found by title, tags or synopsis first), so that the
// calling thread takes only the one list. Touches no model object. No task
// of the search waits inside the pool, so searches started while others run
// never hold each other up, however few threads the pool has. Once `stop`
// is set the findings are incomplete.
QFuture<SearchFindings> startSearch(const QString& query, const QList<SearchableSheet>& sheets,
                                          SearchStop stop = {});

// The whole search, waiting for it on the calling thread.
SearchFindings searchSheets(const QString& query, const QList<SearchableSheet>& sheets);

// A search's hits in result order, each made from its finding and the
// snapshot searched only when it is asked for. A key can find ten thousand
// sheets: handing them over, keeping them and letting them go then cost the
// main thread what one hit does, never a look at each.
class SearchHits {
public:
    SearchHits() = default;
    SearchHits(SearchFindings findings, const SearchSnapshot& snapshot);
    // Hits already made, in this order.
    explicit SearchHits(const QList<SearchHit>& hits);

    qsizetype size() const { return m_findings.found.size(); }
    bool isEmpty() const { return m_findings.found.isEmpty(); }
    SearchHit at(qsizetype row) const;
    // The rows of the hits of these sheets, in order.
    QList<qsizetype> rowsOf(const QSet<QUuid>& sheetIDs) const;
    QList<SearchHit> toList() const;

private:
    SearchFindings m_findings;
    QList<SheetInProject> m_owners;
    QMultiHash<QUuid, qsizetype> m_entriesOf;
};

// How many sheets the main thread has gone through to put a search's
// findings in order, since the start: tests read it to see what a search key
// costs there.
qint64 sheetsOrderedOnMainThread();
