/*
 * Gathers, orders and counts the library-wide sheet lists. Each query collects sheets from the
 * workspace and sorts its own copy in place; no list is kept here, so every gathering costs a new
 * walk and raises one shared counter.
 */
#include "IndexCards.h"

#include "LocalizedOrder.h"
#include "NewestFirst.h"

namespace IndexCards {

namespace {

// Recent lists this many sheets at the most.
constexpr qsizetype recentLimit = 50;

// Raised once per list gathered, not once per project. It is a plain integer without a lock, which
// relies on the main-thread rule.
qint64 walks = 0;

// Every project's sheets, as `sheetsOf` gives them, in library order.
QList<SheetInProject> gather(const Workspace& workspace, QList<SheetPtr> (ProjectDoc::*sheetsOf)() const)
{
    ++walks;
    QList<SheetInProject> sheets;
    for (const ProjectPtr& project : workspace.projects()) {
        for (const SheetPtr& sheet : (*project.*sheetsOf)())
            sheets.append({sheet, project});
    }
    return sheets;
}

}  // namespace

QList<SheetInProject> librarySheets(LibraryScope scope, const Workspace& workspace)
{
    QList<SheetInProject> sheets;
    switch (scope.value()) {
    case LibraryScope::all:
        sheets = gather(workspace, &ProjectDoc::allSheets);
        sortByTitle(sheets);
        break;
    case LibraryScope::recent:
        sheets = gather(workspace, &ProjectDoc::allSheets);
        sortByModified(sheets);
        // Cut only after sorting, so the newest remain: 60 sheets become 50, and 12 stay 12.
        // Without the test, resize would lengthen a short list with empty entries.
        if (sheets.size() > recentLimit)
            sheets.resize(recentLimit);
        break;
    case LibraryScope::trash:
        sheets = gather(workspace, &ProjectDoc::trash);
        sortByModified(sheets);
        break;
    case LibraryScope::archived:
        break;
    }
    return sheets;
}

QList<SheetInProject> taggedSheets(const QString& tag, const Workspace& workspace)
{
    ++walks;
    QList<SheetInProject> sheets = workspace.sheetsWithTag(tag);
    sortByModified(sheets);
    return sheets;
}

qint64 libraryWalks()
{
    return walks;
}

void sortByTitle(QList<SheetInProject>& sheets)
{
    LocalizedOrder::stableSortByName(sheets, [](const SheetInProject& pair) { return pair.sheet->title(); });
}

void sortByModified(QList<SheetInProject>& sheets)
{
    stableSortNewestFirst(sheets, [](const SheetInProject& pair) { return pair.sheet->lastModifiedDate(); });
}

}  // namespace IndexCards
