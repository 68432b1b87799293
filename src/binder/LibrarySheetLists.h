#pragma once

#include "ModelQueries.h"
#include "Navigation.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <optional>

// The sheets of the library-wide rows a board shows, All Sheets, Recent and a
// tag, each list kept from one look to the next until the model announces a
// change that can alter it: a project, group or sheet added, moved or taken
// out, a sheet's title (All Sheets) or modification date (Recent), any
// sheet's tags or a listed sheet's modification date (a tag). How the lists
// are ordered is IndexCards' business; a key typed with the board on screen
// then walks and sorts nothing. A slot that reads a list while a project,
// group or sheet announces its change may still get the old list when that
// slot was connected before the list was made; the workspace's projects are
// heard from construction on. Main thread.
class LibrarySheetLists final : public QObject {
    Q_OBJECT
public:
    explicit LibrarySheetLists(const Workspace& workspace, QObject* parent = nullptr);
    ~LibrarySheetLists() override;

    const Workspace& workspace() const { return m_workspace; }
    // IndexCards::librarySheets for the scope; the trash and Archived, which
    // no board shows, are gathered on every call.
    QList<SheetInProject> sheets(LibraryScope scope) const;
    // IndexCards::taggedSheets; the list of the last tag asked about is kept.
    QList<SheetInProject> sheetsWithTag(const QString& tag) const;

private:
    struct Kept {
        QList<SheetInProject> sheets;
        QList<QMetaObject::Connection> watching;
    };

    std::optional<Kept>* keptFor(LibraryScope scope) const;
    // Forgets `kept` when a project's or group's items change.
    void watchTrees(std::optional<Kept>& kept) const;
    void watchSheet(std::optional<Kept>& kept, const SheetRef& sheet, void (SheetRef::*changed)()) const;
    static void forget(std::optional<Kept>& kept);

    const Workspace& m_workspace;
    mutable std::optional<Kept> m_all;
    mutable std::optional<Kept> m_recent;
    mutable std::optional<Kept> m_tagged;
    mutable QString m_tag;
};
