/*
 * Keeps a search's hits compactly and builds each full hit only when its row is asked for. A
 * finding holds an index into the owners and a stretch of one string that all snippets share, so
 * findings and owners must come from the same snapshot.
 */
#include "LibrarySearch.h"

#include "SheetRef.h"

#include <vector>

void SearchFindings::append(qsizetype index, QStringView snippet, bool inNotes)
{
    // The start is the shared string's length before the text is added, so the record comes first:
    // after three units, a snippet of five gets start 3, length 5.
    found.append({index, snippets.size(), snippet.size(), inNotes});
    snippets += snippet;
}

void SearchFindings::append(qsizetype index, const Snippet& snippet, bool inNotes)
{
    found.append({index, snippets.size(), snippet.text.size(), inNotes, snippet.cutBefore, snippet.cutAfter});
    snippets += snippet.text;
}

QString SearchFindings::snippet(const Finding& finding) const
{
    return Snippet{snippets.mid(finding.snippetStart, finding.snippetLength), finding.cutBefore, finding.cutAfter}
        .shown();
}

SearchHits::SearchHits(SearchFindings findings, const SearchSnapshot& snapshot)
    : m_findings(std::move(findings)), m_owners(snapshot.owners), m_entriesOf(snapshot.entriesOf)
{
}

SearchHits::SearchHits(const QList<SearchHit>& hits)
{
    // Each hit gets an owner entry of its own, even when a sheet repeats; its index is the owners'
    // size before the append.
    for (const SearchHit& hit : hits) {
        m_entriesOf.insert(hit.sheet->id(), m_owners.size());
        m_findings.append(m_owners.size(), hit.snippet, hit.inNotes);
        m_owners.append({hit.sheet, hit.project});
    }
}

SearchHit SearchHits::at(qsizetype row) const
{
    const SearchFindings::Finding& finding = m_findings.found.at(row);
    const SheetInProject& owner = m_owners.at(finding.index);
    return {owner.sheet, owner.project, m_findings.snippet(finding), finding.inNotes};
}

QList<qsizetype> SearchHits::rowsOf(const QSet<QUuid>& sheetIDs) const
{
    QList<qsizetype> rows;
    if (sheetIDs.isEmpty())
        return rows;
    // The entries wanted marked side by side, for one pass over the hits.
    std::vector<bool> wanted(size_t(m_owners.size()), false);
    // One id can have several entries, which the iterator meets side by side; an unknown id marks
    // nothing.
    for (const QUuid& id : sheetIDs) {
        for (auto entry = m_entriesOf.constFind(id); entry != m_entriesOf.cend() && entry.key() == id; ++entry)
            wanted[size_t(*entry)] = true;
    }
    // Walking the findings in order returns the rows ascending, each once.
    for (qsizetype row = 0; row < size(); ++row) {
        if (wanted[size_t(m_findings.found[row].index)])
            rows.append(row);
    }
    return rows;
}

QList<SearchHit> SearchHits::toList() const
{
    QList<SearchHit> hits;
    hits.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        hits.append(at(row));
    return hits;
}
