#include "LibrarySearch.h"

#include "FileBytes.h"
#include "SearchFolders.h"
#include "SearchQuery.h"
#include "SearchText.h"
#include "StrictUtf8.h"
#include "WorkerThreads.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>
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
    // The folder and the name seen in the path, not copied out of it.
    const qsizetype slash = path.lastIndexOf(u'/');
    const int folder = slash > 0 ? folders.descriptor(QStringView(path).first(slash)) : -1;
    const bool read = folder >= 0 ? FileBytes::loadInto(folder, QStringView(path).sliced(slash + 1), buffer)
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

// The snippets of one search, copied out of the strings they were made in
// into large blocks as the workers find them. A common word finds every
// sheet: one small string kept per sheet would grow each worker's heap a
// page at a time, each step a system call that stops every thread of the
// program, where these take a few allocations and give the strings back for
// the next sheet at once.
class SnippetStore {
public:
    // Any thread; valid as long as the store.
    QStringView keep(QStringView text)
    {
        struct Current {
            const SnippetStore* store = nullptr;
            quint64 search = 0;
            QChar* next = nullptr;
            QChar* end = nullptr;
        };
        thread_local Current current;
        if (current.store != this || current.search != m_id || current.end - current.next < text.size()) {
            const qsizetype size = std::max(blockUnits, text.size());
            Block block(size);
            QChar* const start = block.start();
            current = {this, m_id, start, start + size};
            const QMutexLocker locker(&m_mutex);
            m_blocks.push_back(std::move(block));
        }
        QChar* const start = current.next;
        std::copy(text.begin(), text.end(), start);
        current.next += text.size();
        return {start, text.size()};
    }

private:
    static constexpr qsizetype blockUnits = qsizetype(1) << 16;

    // Memory mapped with its pages made at once: one system call where the
    // snippets would otherwise fault their way in a page at a time.
    class Block {
    public:
        explicit Block(qsizetype units) : m_bytes(size_t(units) * sizeof(QChar))
        {
            m_memory = ::mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (m_memory == MAP_FAILED)
                throw std::bad_alloc();
        }
        Block(Block&& other) noexcept
            : m_memory(std::exchange(other.m_memory, MAP_FAILED)), m_bytes(other.m_bytes)
        {
        }
        Block& operator=(Block&&) = delete;
        ~Block()
        {
            if (m_memory != MAP_FAILED)
                ::munmap(m_memory, m_bytes);
        }
        QChar* start() const { return static_cast<QChar*>(m_memory); }

    private:
        void* m_memory = MAP_FAILED;
        size_t m_bytes = 0;
    };
    static quint64 nextID()
    {
        static std::atomic<quint64> last = 0;
        return ++last;
    }

    const quint64 m_id = nextID();
    QMutex m_mutex;
    std::vector<Block> m_blocks;
};

// A sheet's outcome as the search keeps it, its snippet in the store.
struct KeptOutcome {
    bool found = false;
    bool meta = false;
    bool inNotes = false;
    bool cutBefore = false;
    bool cutAfter = false;
    QStringView snippet;
};

std::atomic<qint64> orderedOnMainThread = 0;

// The search's workers ask for long time slices on a pool of their own, so
// that the global pool's threads, which the rest of the program's background
// work runs on, keep ordinary ones.
Q_GLOBAL_STATIC(QThreadPool, searchWorkers)

// One sheet of a search and what was found in it.
struct Examined {
    qsizetype index = 0;
    KeptOutcome outcome;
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
        snippetsLength += sheet.outcome.snippet.size();
    }
    SearchFindings findings;
    findings.found.reserve(found);
    findings.snippets.reserve(snippetsLength);
#ifdef MADV_POPULATE_WRITE
    // Its pages made in one step, not a fault each as the snippets come.
    if (const qsizetype bytes = snippetsLength * qsizetype(sizeof(QChar)); bytes >= (qsizetype(1) << 16)) {
        const auto page = quintptr(::sysconf(_SC_PAGESIZE));
        const auto from = (quintptr(findings.snippets.data()) + page - 1) & ~(page - 1);
        const auto to = (quintptr(findings.snippets.data()) + quintptr(bytes)) & ~(page - 1);
        if (to > from)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    }
#endif
    for (const bool meta : {true, false}) {
        for (const Examined& sheet : examined) {
            if (sheet.outcome.found && sheet.outcome.meta == meta) {
                const KeptOutcome& outcome = sheet.outcome;
                findings.found.append({sheet.index, findings.snippets.size(), outcome.snippet.size(), outcome.inNotes,
                                       outcome.cutBefore, outcome.cutAfter});
                findings.snippets += outcome.snippet;
            }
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
        SnippetStore snippets{};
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
                                 const SheetOutcome outcome = examine(search->query, searchable, search->folders);
                                 sheet.outcome = {outcome.found,
                                                  outcome.meta,
                                                  outcome.inNotes,
                                                  outcome.snippet.cutBefore,
                                                  outcome.snippet.cutAfter,
                                                  outcome.found ? search->snippets.keep(outcome.snippet.text)
                                                                : QStringView()};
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
