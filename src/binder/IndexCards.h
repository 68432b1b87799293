#pragma once

#include "CardBoard.h"
#include "LibrarySheetLists.h"
#include "Navigation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The model behind the index-card board: pure functions of the live model and
// the values passed in; nothing is stored. Main thread only.
namespace IndexCards {

// Where the board stands.
struct Location {
    CardBoard board;
    // The heading, and the symbol shown with it.
    QString title;
    QString symbol;
    // The groups walked down from the selected project or group to the
    // container shown, outermost first.
    QList<GroupPtr> trail;
};

// Where a dropped card lands relative to the card it is dropped on.
enum class DropPlacement { before, after, into };

// The board a sidebar selection and a card trail resolve to in the library's
// workspace; nothing when the selection has no board or names nothing any
// more. A library row's or a tag's cards are the list `library` keeps.
std::optional<Location> location(const std::optional<SidebarSelection>& selection, const QList<QUuid>& trail,
                                 const LibrarySheetLists& library);

// Whether `location` would find a board, answered without gathering its cards.
bool hasLocation(const std::optional<SidebarSelection>& selection, const Workspace& workspace);

// Follows the trail down from `items` through groups only, stopping at the
// first id that is no longer there.
QList<GroupPtr> resolveTrail(const QList<QUuid>& trail, const QList<BinderItem>& items);

// The sheets a library row lists: All Sheets by title, the 50 most recently
// modified, the trashed sheets newest first, nothing for Archived.
QList<SheetInProject> librarySheets(LibraryScope scope, const Workspace& workspace);
// The sheets a tag lists: those of the binder trees carrying it, newest
// modified first.
QList<SheetInProject> taggedSheets(const QString& tag, const Workspace& workspace);
// How many times the library has been walked for such a list since the
// start: tests and benchmarks read it to see what a key press costs.
qint64 libraryWalks();

// Stable sorts: by title (localized, ignoring case), and newest modified first.
void sortByTitle(QList<SheetInProject>& sheets);
void sortByModified(QList<SheetInProject>& sheets);

// The cards of a board, in order; a container lists only its own level.
QList<CardItem> cardItems(const CardBoard& board);

// The container shown; nothing for a list board.
std::optional<ShownCards> shownCards(const CardBoard& board);

// The ids of the group's ancestors, outermost first, then its own id.
QList<QUuid> groupIDPath(const GroupRef& group, const ProjectDoc& project);

// The groups above the item with that id, outermost first, extending `path`;
// each level is searched whole before any group of it is entered. Nothing
// when the id is not found.
std::optional<QList<GroupPtr>> ancestors(const QUuid& id, const QList<BinderItem>& items,
                                         const QList<GroupPtr>& path = {});

// The sheet the editor opens when the writer leaves the board.
// `lastEditedSheet` maps a project id to the id of its last edited sheet.
SheetPtr sheetToShow(const CardBoard& board, const QHash<QUuid, QUuid>& lastEditedSheet);

}  // namespace IndexCards
