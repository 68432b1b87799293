#pragma once

#include "ModelPtr.h"
#include "ModelWatcher.h"

#include <QListWidget>


// The archived projects of the library in library order: each with its
// sheet count; "Restore" brings one back, "Move to Trash…" asks first. With
// none it shows "No archived projects".
class ArchivedProjectsList final : public QListWidget {
    Q_OBJECT

public:
    explicit ArchivedProjectsList(Workspace& workspace, QWidget* parent = nullptr);

    // "Restore": back among the projects, stamped and saved.
    static void restore(ProjectDoc& project);
    // What the row's menu offers.
    QStringList menuTitles() const;
    // Asks first, with the shared project move-to-Trash confirmation.
    void moveToTrash(const ProjectPtr& project);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();
    ProjectPtr projectAt(const QListWidgetItem* item) const;

    Workspace& m_workspace;
    ModelWatcher m_watcher;
};
