/*
 * Lists the archived projects and refills itself whenever the watcher reports a model change. Each
 * rebuild drops all watches and rows, then watches the workspace and every project again, so newly
 * added projects are followed too. A row keeps only its project's id, which the context menu
 * resolves when it opens. Restoring changes and saves the project directly, while moving to the
 * trash goes through a confirmation.
 */
#include "ArchivedProjectsList.h"

#include "BinderColumn.h"
#include "Clock.h"
#include "KeyboardBackAfterMenu.h"
#include "ProjectTrashConfirmation.h"
#include "ProjectStore.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WorkspaceModels.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Qt::UserRole itself holds the project's id, so the count takes the next role.
constexpr int sheetCountRole = Qt::UserRole + 1;

// A row with the project's sheet count at its right end.
class ArchivedRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString count = index.data(sheetCountRole).toString();
        // The "No archived projects" row sets no count, so it gets only the base painting.
        if (count.isEmpty())
            return;
        painter->save();
        painter->setFont(TextStyles::font(TextStyle::caption1));
        painter->setPen(TextStyles::secondary(option.palette));
        painter->drawText(option.rect.adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight, count);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Raises the height to at least 28; the 0 leaves the width to the base class.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 28));
    }
};

}  // namespace

ArchivedProjectsList::ArchivedProjectsList(Workspace& workspace, QWidget* parent)
    : QListWidget(parent), m_workspace(workspace)
{
    setItemDelegate(new ArchivedRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    connect(&m_watcher, &ModelWatcher::changed, this, &ArchivedProjectsList::rebuild);
    KeyboardBackAfterMenu::watch(this);
    // This first call also registers the watches, without which no change would reach the list.
    rebuild();
}

void ArchivedProjectsList::restore(ProjectDoc& project)
{
    project.setIsArchived(false);
    project.setLastModifiedDate(Clock::current().now());
    // Saved last, so the manifest is written with both the flag and the new date set.
    ProjectStore::saveManifest(project);
}

QStringList ArchivedProjectsList::menuTitles() const
{
    return {tr("Restore"), tr("Move to Trash…")};
}

void ArchivedProjectsList::moveToTrash(const ProjectPtr& project)
{
    auto* confirmation = new ProjectTrashConfirmation(project, m_workspace, {}, this);
    confirmation->open();
}

void ArchivedProjectsList::rebuild()
{
    m_watcher.clear();
    m_watcher.watch(m_workspace);
    clear();
    for (const ProjectPtr& project : m_workspace.projects()) {
        // Comes before the archived test, because a project that becomes archived later must
        // trigger a rebuild to get its row.
        m_watcher.watch(*project);
        if (!project->isArchived())
            continue;
        auto* item = new QListWidgetItem(
            SymbolIcons::tintedIcon(QStringLiteral("archivebox"), TextTone::accent), project->title(), this);
        item->setData(Qt::UserRole, project->id());
        item->setData(sheetCountRole, BinderColumn::sheetCountText(project->allSheets().size()));
    }
    if (count() == 0) {
        auto* empty = new QListWidgetItem(tr("No archived projects"), this);
        // Without flags the row is disabled and reads as a message, not as a project.
        empty->setFlags(Qt::NoItemFlags);
        empty->setFont(TextStyles::font(TextStyle::caption1));
        empty->setForeground(TextStyles::tertiary(palette()));
    }
}

ProjectPtr ArchivedProjectsList::projectAt(const QListWidgetItem* item) const
{
    // A click below the last row has no item and gives a null project, so no menu opens.
    return item ? m_workspace.project(item->data(Qt::UserRole).toUuid()) : ProjectPtr();
}

void ArchivedProjectsList::contextMenuEvent(QContextMenuEvent* event)
{
    // However the menu ends, the keys go back to where the writer typed.
    const auto keysBack = qScopeGuard([this] { KeyboardBackAfterMenu::giveBack(this); });
    const ProjectPtr project = projectAt(itemAt(event->pos()));
    if (!project)
        return;
    QMenu& menu = *KeyboardBackAfterMenu::keptMenu(this);
    // Both handlers hold their own ProjectPtr rather than the row's item, which a rebuild may
    // delete while the menu is open.
    connect(menu.addAction(tr("Restore")), &QAction::triggered, this, [project] { restore(*project); });
    connect(menu.addAction(tr("Move to Trash…")), &QAction::triggered, this, [this, project] { moveToTrash(project); });
    menu.exec(event->globalPos());
}
