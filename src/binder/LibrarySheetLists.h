#pragma once

#include "ModelQueries.h"
#include "Navigation.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <optional>

// The sheets of the library rows a board shows, All Sheets and Recent, each
// list kept from one look to the next until the model announces a change that
// can alter it: a project, group or sheet added, moved or taken out, or a
// sheet's title (All Sheets) or modification date (Recent). How the lists are
// ordered is IndexCards::librarySheets' business; a key typed with the board
// on screen then walks and sorts nothing. A slot that reads a list while a
// project, group or sheet announces its change may still get the old list
// when that slot was connected before the list was made; the workspace's
// projects are heard from construction on. Main thread.
class LibrarySheetLists final : public QObject {
    Q_OBJECT
public:
    explicit LibrarySheetLists(const Workspace& workspace, QObject* parent = nullptr);
    ~LibrarySheetLists() override;

    const Workspace& workspace() const { return m_workspace; }
    // IndexCards::librarySheets for the scope; the trash and Archived, which
    // no board shows, are gathered on every call.
    QList<SheetInProject> sheets(LibraryScope scope) const;

private:
    struct Kept {
        QList<SheetInProject> sheets;
        QList<QMetaObject::Connection> watching;
    };

    std::optional<Kept>* keptFor(LibraryScope scope) const;
    void watch(std::optional<Kept>& kept, void (SheetRef::*orderChanged)()) const;
    static void forget(std::optional<Kept>& kept);

    const Workspace& m_workspace;
    mutable std::optional<Kept> m_all;
    mutable std::optional<Kept> m_recent;
};
