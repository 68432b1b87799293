#include "LibrarySearch.h"

#include "FileBytes.h"
#include "ProjectDoc.h"
#include "SearchFolders.h"
#include "SearchQuery.h"
#include "SearchText.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "StrictUtf8.h"
#include "WorkerThreads.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <optional>
#include <vector>

namespace {

// A file's bytes, read into a buffer each worker keeps from sheet to sheet:
// valid until the worker's next read. None when the file cannot be read.
QByteArrayView readBytes(const QString& path, SearchFolders& folders)
{
    thread_local QByteArray buffer;
    // A rare large sheet's memory is not kept for the next ones.
    if (buffer.capacity() > (qsizetype(1) << 20))
        buffer = QByteArray();
    const qsizetype slash = path.lastIndexOf(u'/');
    const int folder = slash > 0 ? folders.descriptor(path.first(slash)) : -1;
    const bool read = folder >= 0 ? FileBytes::loadInto(folder, path.sliced(slash + 1), buffer)
                                  : FileBytes::loadInto(path, buffer);
    return read ? QByteArrayView(buffer) : QByteArrayView();
}

bool anyTagMatches(const SearchQuery& query, const QStringList& tags)
{
    return std::any_of(tags.cbegin(), tags.cend(), [&](const QString& tag) { return query.matches(tag); });
}

// How one sheet was found: in its title, tags or synopsis (meta), or only in
// its text or notes.
struct SheetOutcome {
    bool found = false;
    bool meta = false;
    Snippet snippet;
    bool inNotes = false;
};

std::atomic<qint64> orderedOnMainThread = 0;

// The search's workers ask for long time slices on a pool of their own, so
// that the global pool's threads, which the rest of the program's background
// work runs on, keep ordinary ones.
Q_GLOBAL_STATIC(QThreadPool, searchWorkers)

// One sheet of a search and what was found in it.
struct Examined {
    qsizetype index = 0;
    SheetOutcome outcome;
};

// The outcomes in result order: the sheets found by title, tags or synopsis
// first.
SearchFindings searchFindings(const std::vector<Examined>& examined)
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        orderedOnMainThread += qsizetype(examined.size());
    // Room for all of them at once, so that nothing is moved as they come.
    qsizetype found = 0;
    qsizetype snippetsLength = 0;
    for (const Examined& sheet : examined) {
        found += sheet.outcome.found ? 1 : 0;
        snippetsLength += sheet.outcome.snippet.text.size();
    }
    SearchFindings findings;
    findings.found.reserve(found);
    findings.snippets.reserve(snippetsLength);
    for (const bool meta : {true, false}) {
        for (const Examined& sheet : examined) {
            if (sheet.outcome.found && sheet.outcome.meta == meta)
                findings.append(sheet.index, sheet.outcome.snippet, sheet.outcome.inNotes);
        }
    }
    return findings;
}

SheetOutcome examine(const SearchQuery& query, const SearchableSheet& sheet, SearchFolders& folders)
{
    const QString synopsis = searchLinesJoined(sheet.synopsis);
    const std::optional<TextMatch> synopsisMatch = query.find(synopsis);
    const bool meta = synopsisMatch || query.matches(sheet.title) || anyTagMatches(query, sheet.tags);

    // The sheet file is read once, and its text made only as far as needed:
    // not at all where its bytes show that the query cannot match.
    const SheetText body = searchSheetFile(query, readBytes(sheet.sheetFile, folders), meta && !synopsisMatch);
    if (body.snippet)
        return {true, meta, *body.snippet, false};
    if (synopsisMatch)
        return {true, true, cutSnippet(synopsisMatch->text, synopsisMatch->range), false};
    if (meta)
        return {true, true, body.opening, false};

    // Notes are read only for sheets that have them, and only when nothing
    // else found the sheet.
    if (sheet.notesFile.isEmpty())
        return {};
    const QByteArrayView notesBytes = readBytes(sheet.notesFile, folders);
    const QString notes = searchLinesJoined(StrictUtf8::decode(notesBytes).value_or(QString()));
    if (const std::optional<TextMatch> notesMatch = query.find(notes))
        return {true, false, cutSnippet(notesMatch->text, notesMatch->range), true};
    return {};
}

}  // namespace

namespace {
SearchableSheet searchableSheet(const SheetRef& sheet, const ProjectDoc& project, const QSet<QUuid>& noted)
{
    return {sheet.title(), sheet.tags(), sheet.synopsis(), sheetFileURL(sheet, project),
            noted.contains(sheet.id()) ? sheetNotesURL(sheet, project) : QString()};
}
}  // namespace

SearchSnapshot takeSearchSnapshot(const Workspace& workspace)
{
    SearchSnapshot snapshot;
    for (const ProjectPtr& project : workspace.projects()) {
        const QSet<QUuid> noted = project->notedSheetIDs();
        for (const SheetPtr& sheet : project->allSheets()) {
            snapshot.sheets.append(searchableSheet(*sheet, *project, noted));
            snapshot.entriesOf.insert(sheet->id(), snapshot.owners.size());
            snapshot.owners.append({sheet, project});
        }
    }
    return snapshot;
}

SearchableSheet searchableSheet(const SheetRef& sheet, const ProjectDoc& project)
{
    return searchableSheet(sheet, project, project.notedSheetIDs());
}

QThreadPool& librarySearchPool()
{
    return *searchWorkers();
}

QFuture<SearchFindings> startSearch(const QString& query, const QList<SearchableSheet>& sheets, SearchStop stop)
{
    SearchQuery searchQuery(query);
    if (!searchQuery.isSearchable())
        return QtFuture::makeReadyFuture(SearchFindings());
    // Each worker writes a sheet's outcome in its place, so that none is
    // handed over or copied on its way to the findings.
    struct Search {
        Search(SearchQuery searched, QList<SearchableSheet> all, SearchStop stopped)
            : query(std::move(searched)), sheets(std::move(all)), stop(std::move(stopped))
        {
        }
        SearchQuery query;
        QList<SearchableSheet> sheets;
        SearchStop stop;
        std::vector<Examined> examined{};
        SearchFolders folders{};
    };
    const auto search = std::make_shared<Search>(std::move(searchQuery), sheets, std::move(stop));
    search->examined.resize(size_t(sheets.size()));
    for (qsizetype index = 0; index < sheets.size(); ++index)
        search->examined[size_t(index)].index = index;
    return QtConcurrent::map(&librarySearchPool(), search->examined,
                             [search](Examined& sheet) {
                                 WorkerThreads::askForLongSlices();
                                 if (search->stop && search->stop->load(std::memory_order_relaxed))
                                     return;
                                 const SearchableSheet& searchable = search->sheets.at(sheet.index);
                                 sheet.outcome = examine(search->query, searchable, search->folders);
                             })
        .then(&librarySearchPool(), [search] { return searchFindings(search->examined); });
}

SearchFindings searchSheets(const QString& query, const QList<SearchableSheet>& sheets)
{
    return startSearch(query, sheets).result();
}

qint64 sheetsOrderedOnMainThread()
{
    return orderedOnMainThread;
}

QList<SearchHit> searchWorkspace(const QString& query, const Workspace& workspace)
{
    const SearchSnapshot snapshot = takeSearchSnapshot(workspace);
    return SearchHits(searchSheets(query, snapshot.sheets), snapshot).toList();
}
