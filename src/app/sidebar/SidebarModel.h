#pragma once

#include "ModelWatcher.h"
#include "Navigation.h"

#include <QStandardItemModel>

class Workspace;

// The sidebar's rows: the sections "Library" (the four scopes), "Projects"
// (the projects not archived, or "No projects yet") and "Tags" (only while
// any sheet outside a trash carries one), each row carrying the selection
// it stands for. It follows the library, rebuilt once per burst of changes;
// a burst that touches only sheets' own fields and leaves their tags alone
// (a new word count after a save) repaints the project rows instead.
class SidebarModel final : public QStandardItemModel {
    Q_OBJECT

public:
    enum Role : int {
        symbolRole = Qt::UserRole + 1,  // QString symbol name
        colorRole,                      // QColor the symbol is tinted with; none for the default
        countRole,                      // int badge, tags only; 0 for none
        projectIDRole,                  // QUuid, project rows only
        isSectionRole,                  // bool
    };

    explicit SidebarModel(Workspace& workspace, QObject* parent = nullptr);

    std::optional<SidebarSelection> selectionAt(const QModelIndex& index) const;
    QModelIndex indexOf(const SidebarSelection& selection) const;
    ProjectPtr projectAt(const QModelIndex& index) const;

signals:
    void rebuilt();

private:
    void follow(const ModelChanges& changes);
    void rebuild();
    bool tagsChanged(const QSet<QUuid>& sheetIDs) const;

    Workspace& m_workspace;
    ModelWatcher m_watcher;
    QList<std::pair<QModelIndex, SidebarSelection>> m_selections;
    // Each watched sheet and the tags it had at the last rebuild.
    struct WatchedSheet {
        SheetPtr sheet;
        QStringList tags;
    };
    QHash<QUuid, WatchedSheet> m_sheets;
};
