#pragma once

#include "ModelPtr.h"
#include "ModelWatcher.h"

#include <QListWidget>

#include <functional>

// The archived projects of the library in library order: each with its
// sheet count; "Restore" brings one back, "Move to Trash…" asks first. With
// none it shows "No archived projects".
class ArchivedProjectsList final : public QListWidget {
    Q_OBJECT

public:
    explicit ArchivedProjectsList(Workspace& workspace, QWidget* parent = nullptr);

    // Tests answer the trash question themselves.
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& confirmLabel)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    // "Restore": back among the projects, stamped and saved.
    static void restore(ProjectDoc& project);
    // What the row's menu offers.
    QStringList menuTitles() const;
    void moveToTrash(const ProjectPtr& project);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();
    ProjectPtr projectAt(const QListWidgetItem* item) const;

    Workspace& m_workspace;
    ModelWatcher m_watcher;
    Confirm m_confirm;
};
