#include "LibrarySearch.h"

#include "FileBytes.h"
#include "ProjectDoc.h"
#include "SearchQuery.h"
#include "SearchText.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "StrictUtf8.h"
#include "WorkerThreads.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <array>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The folders of one search's files, each opened once: a file is then
// opened by its name in its folder, and the system looks up one name instead
// of walking every folder of its path. The folders are closed with the
// search, so that none stays open (and its drive busy) after it.
class SearchFolders {
public:
    SearchFolders() = default;
    SearchFolders(const SearchFolders&) = delete;
    SearchFolders& operator=(const SearchFolders&) = delete;
    ~SearchFolders()
    {
        for (const int descriptor : std::as_const(m_descriptors)) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
    }

    // The folder's descriptor, -1 when it cannot be opened. Any thread.
    int descriptor(const QString& folder)
    {
        // Each worker keeps the last two folders it asked for (a project's
        // sheets and its notes), so that the shared table is seldom locked.
        struct Recent {
            quint64 search = 0;
            QString folder;
            int descriptor = -1;
        };
        thread_local std::array<Recent, 2> recent;
        for (Recent& entry : recent) {
            if (entry.search == m_id && entry.folder == folder)
                return entry.descriptor;
        }
        int descriptor = -1;
        {
            const QMutexLocker locker(&m_mutex);
            const auto known = m_descriptors.constFind(folder);
            if (known != m_descriptors.cend()) {
                descriptor = *known;
            } else {
                descriptor = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                m_descriptors.insert(folder, descriptor);
            }
        }
        recent[1] = std::move(recent[0]);
        recent[0] = {m_id, folder, descriptor};
        return descriptor;
    }

private:
    static quint64 nextID()
    {
        static std::atomic<quint64> last = 0;
        return ++last;
    }

    const quint64 m_id = nextID();
    QMutex m_mutex;
    QHash<QString, int> m_descriptors;
};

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
