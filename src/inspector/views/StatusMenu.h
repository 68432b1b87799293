#pragma once

#include "ModelPtr.h"
#include "ModelQueries.h"

#include <QMenu>

#include <functional>
#include <optional>

// The "Status" menu of the binder's context menus and the editor's menu:
// "No Status", the owner's statuses, and "Edit…", which opens the owner's
// status-list editor. Its choices act through `set`; choosing a checked
// entry applies it again and never clears it.
class StatusMenu final : public QMenu {
    Q_OBJECT

public:
    using EditStatuses = std::function<void(const ProjectPtr&)>;
    using Set = std::function<void(const std::optional<QString>&)>;

    StatusMenu(ProjectPtr owner, QList<std::optional<QString>> current, Set set, EditStatuses editStatuses,
               QWidget* parent = nullptr);

    // For sheets, each with its project; the owner's statuses are listed.
    static StatusMenu* forSheets(const QList<SheetInProject>& sheets, ProjectPtr owner, EditStatuses editStatuses,
                                 QWidget* parent = nullptr);
    // For one group: choosing sets the group's status.
    static StatusMenu* forGroup(const GroupPtr& group, ProjectPtr project, EditStatuses editStatuses,
                                QWidget* parent = nullptr);
};
