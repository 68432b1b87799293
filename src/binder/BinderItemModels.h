#pragma once

#include "BinderSortOrder.h"
#include "ModelQueries.h"
#include "ModelWatcher.h"
#include "StatusFilter.h"

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QUuid>

#include <memory>

// Roles the binder lists' delegates and views read.
namespace BinderRoles {
enum : int {
    itemID = Qt::UserRole + 1,  // QUuid of the sheet or group
    isGroup,                    // bool
    isPlaceholder,              // bool: the unselectable last row of an empty list
};
}

// A project's binder tree as the binder list shows it: each level filtered
// by status and ordered by the sort order, with one unselectable last row
// holding the empty-list text when there is one. It follows the model: a
// change to sheets that leaves each where it is (shown or not, between the
// same neighbours) repaints those sheets' rows alone; any other change that
// keeps the tree's shape repaints the rows and keeps every index valid; the
// rest rebuild it.
class BinderTreeModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit BinderTreeModel(QObject* parent = nullptr);
    ~BinderTreeModel() override;

    void setProject(const ProjectPtr& project);
    void setSortOrder(BinderSortOrder order);
    void setFilter(const StatusFilter& filter);
    ProjectPtr project() const { return m_project; }

    // The binder item of a row; nothing for the placeholder row.
    std::optional<BinderItem> item(const QModelIndex& index) const;
    QModelIndex indexOf(const QUuid& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The binder's own drag payload and files from outside: declared, so
    // that a list places its drop above, onto or below a row.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;

signals:
    // The rows were rebuilt: views restore what the model says of groups.
    void rebuilt();

private:
    struct Node;
    using SheetNodes = QHash<QUuid, Node*>;
    void modelChanged(const ModelChanges& changes);
    bool updateSheetRows(const QSet<QUuid>& ids);
    bool staysInPlace(const Node& node) const;
    void refresh(const ModelChanges& changes);
    std::unique_ptr<Node> build(SheetNodes& sheetNodes);

    ProjectPtr m_project;
    BinderSortOrder m_sortOrder = BinderSortOrder::Case::manual;
    StatusFilter m_filter = StatusFilter::all();
    std::unique_ptr<Node> m_root;
    SheetNodes m_sheetNodes;
    ModelWatcher m_watcher;
};

// The rows of a flat list: sheets with their projects, and the empty-list
// text as an unselectable last row when there are none.
class FlatSheetModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FlatSheetModel(QObject* parent = nullptr);

    // Rebuilds when the rows differ; otherwise repaints the rows of the
    // changed sheets, or all rows when that is not known.
    void setRows(const QList<SheetInProject>& rows, const QString& emptyText,
                 const std::optional<QSet<QUuid>>& changed = std::nullopt);
    void repaintSheets(const QSet<QUuid>& ids);
    SheetInProject row(const QModelIndex& index) const;
    QList<SheetInProject> rows() const { return m_rows; }
    QModelIndex indexOf(const QUuid& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<SheetInProject> m_rows;
    QString m_emptyText;
};
