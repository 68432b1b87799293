/*
 * Presents binder content to Qt views in two forms, a tree of one project and a flat list of
 * sheets from possibly several. The tree model copies the filtered, sorted project into its own
 * nodes, whose addresses serve as the internal pointers of the indexes. When the watcher reports a
 * change, it first tries to repaint just the changed sheets, then builds a second tree and
 * compares shapes, and resets the model only if they differ. The flat list is handed its rows from
 * outside and compares them with those it holds. Both show the empty-list text as a placeholder
 * row that carries no item.
 */
#include "BinderItemModels.h"

#include "BinderColumn.h"
#include "BinderDragItem.h"
#include "WorkspaceModels.h"

// Each node owns its children and points back to its parent without owning it. The children are
// held by pointer, so a growing vector never moves a node that an index or the sheet map refers
// to.
struct BinderTreeModel::Node {
    std::optional<BinderItem> item;  // none for the root and the placeholder
    QString placeholder;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;

    Node* append(std::unique_ptr<Node> child)
    {
        // The row is the child's position at the time it is added. It stays right because children
        // are only appended, never inserted or removed; a different order means a new tree.
        child->parent = this;
        child->row = int(children.size());
        children.push_back(std::move(child));
        return children.back().get();
    }

    // Compares ids, nesting and placeholder text, but not titles or other content. A renamed sheet
    // that keeps its place therefore leaves the shape the same and needs only a repaint, while two
    // swapped siblings make it differ.
    bool sameShape(const Node& other) const
    {
        if (children.size() != other.children.size() || placeholder != other.placeholder)
            return false;
        if (item.has_value() != other.item.has_value() || (item && item->id() != other.item->id()))
            return false;
        for (size_t i = 0; i < children.size(); ++i) {
            if (!children[i]->sameShape(*other.children[i]))
                return false;
        }
        return true;
    }
};

BinderTreeModel::BinderTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    connect(&m_watcher, &ModelWatcher::changed, this, &BinderTreeModel::modelChanged);
}

BinderTreeModel::~BinderTreeModel() = default;

void BinderTreeModel::setProject(const ProjectPtr& project)
{
    if (project == m_project)
        return;
    // The project must be set before the build, which reads it. Unlike refresh, this resets
    // without comparing shapes, so indexes from the previous project never survive.
    m_project = project;
    beginResetModel();
    m_root = build(m_sheetNodes);
    endResetModel();
    emit rebuilt();
}

void BinderTreeModel::setSortOrder(BinderSortOrder order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    // A new order can move rows on any level, so the tree is built again and compared as a whole.
    // If the order happens to give the same rows, the indexes stay valid.
    refresh({.beyondSheets = true});
}

void BinderTreeModel::setFilter(const StatusFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    refresh({.beyondSheets = true});
}

// Makes a complete tree from the current project, order and filter without touching m_root. The
// sheet map is an out parameter so that refresh can fill a separate one while the old tree is
// still in use. The watcher, by contrast, is shared and is set up afresh on each build, even if
// the caller then discards the tree. Without a project the result is a bare root and nothing is
// watched.
std::unique_ptr<BinderTreeModel::Node> BinderTreeModel::build(SheetNodes& sheetNodes)
{
    auto root = std::make_unique<Node>();
    sheetNodes.clear();
    m_watcher.clear();
    if (!m_project)
        return root;
    ModelWatcher& watcher = m_watcher;
    watcher.watch(*m_project);
    // Each level is filtered first and sorted after, then groups are entered recursively. A
    // std::function is used because the lambda has to call itself by name. Only groups that pass
    // the filter are watched here.
    const std::function<void(Node&, const QList<BinderItem>&)> fill = [&](Node& node, const QList<BinderItem>& items) {
        for (const BinderItem& item : m_sortOrder.sorted(filterBinderItems(items, *m_project, m_filter))) {
            auto child = std::make_unique<Node>();
            child->item = item;
            Node* added = node.append(std::move(child));
            if (const GroupPtr group = item.group()) {
                watcher.watch(*group);
                fill(*added, group->children());
            } else {
                // Only sheets enter the map, so a lookup by a group's id finds nothing there;
                // indexOf searches the tree instead.
                sheetNodes.insert(item.id(), added);
            }
        }
    };
    fill(*root, m_project->items());
    // Statuses of sheets outside the filter still matter: every sheet is watched.
    for (const SheetPtr& sheet : m_project->allSheets())
        watcher.watch(*sheet);
    const QString empty = BinderColumn::treeEmptyText(*m_project, m_filter);
    if (!empty.isEmpty()) {
        auto placeholder = std::make_unique<Node>();
        placeholder->placeholder = empty;
        // The placeholder is added to the root after all items, so it is the last top-level row.
        // staysInPlace relies on this when it reads the item of the row above.
        root->append(std::move(placeholder));
    }
    return root;
}

void BinderTreeModel::modelChanged(const ModelChanges& changes)
{
    // The cheap path is tried only when nothing but sheets changed. If it returns false it has
    // repainted nothing, and refresh handles the whole change.
    if (changes.sheetsOnly() && updateSheetRows(changes.sheetIDs))
        return;
    refresh(changes);
}

// Repaints the rows of the given sheets when each still belongs where it is
// shown, or still not shown; says whether it did.
bool BinderTreeModel::updateSheetRows(const QSet<QUuid>& ids)
{
    if (!m_project)
        return true;
    QList<const Node*> changed;
    for (const QUuid& id : ids) {
        const Node* node = m_sheetNodes.value(id);
        // A sheet without a node may be hidden by the filter, so it is looked up in the project to
        // see whether it should now appear. An id found in neither place concerns no row and is
        // skipped.
        const SheetPtr sheet = node ? node->item->sheet() : m_project->sheet(id);
        if (!sheet)
            continue;
        // The two sides differ when a hidden sheet starts to pass the filter or a shown one stops
        // passing. Either way a row must come or go, which a repaint cannot do.
        if (BinderColumn::sheetPassesFilter(*sheet, *m_project, m_filter) != (node != nullptr))
            return false;
        if (node && !staysInPlace(*node))
            return false;
        if (node)
            changed.append(node);
    }
    // Signals wait until every id has been checked, so a failure on the last one does not leave
    // some rows already repainted before the rebuild.
    for (const Node* node : std::as_const(changed)) {
        const QModelIndex row = createIndex(node->row, 0, const_cast<Node*>(node));
        emit dataChanged(row, row);
    }
    return true;
}

// Whether the sorted level still puts the node strictly between its
// neighbours; ties are left to a rebuild, which settles them by binder order.
bool BinderTreeModel::staysInPlace(const Node& node) const
{
    if (m_sortOrder == BinderSortOrder::Case::manual)
        return true;
    // The parent is never null here, since nodes come from the sheet map and the root is not in
    // it.
    const auto& siblings = node.parent->children;
    const size_t row = size_t(node.row);
    if (row > 0 && !m_sortOrder.sortsBefore(*siblings[row - 1]->item, *node.item))
        return false;
    // The next row may be the placeholder, which has no item to compare with. A neighbour that
    // sorts equal fails the strict test, since neither comes before the other, and so leads to
    // refresh.
    if (row + 1 < siblings.size() && siblings[row + 1]->item
        && !m_sortOrder.sortsBefore(*node.item, *siblings[row + 1]->item))
        return false;
    return true;
}

void BinderTreeModel::refresh(const ModelChanges& changes)
{
    // This map points into the fresh tree. It must replace m_sheetNodes only together with that
    // tree; when the old nodes are kept, both are dropped on return.
    SheetNodes sheetNodes;
    std::unique_ptr<Node> fresh = build(sheetNodes);
    if (fresh->sameShape(*m_root)) {
        // Same rows in the same places: keep the nodes the view's indexes
        // point at, and repaint the rows that may show something else.
        if (changes.sheetsOnly()) {
            // The lookup uses m_sheetNodes, not the fresh map, because the view's indexes refer to
            // the old nodes. Sheets that are not shown have no node and need no repaint.
            for (const QUuid& id : changes.sheetIDs) {
                if (Node* node = m_sheetNodes.value(id)) {
                    const QModelIndex row = createIndex(node->row, 0, node);
                    emit dataChanged(row, row);
                }
            }
            return;
        }
        // One dataChanged signal can only span rows under the same parent, so each level sends its
        // own range and then descends into its rows. A level of three rows reports 0 to 2; an
        // empty one reports nothing.
        const std::function<void(const QModelIndex&)> repaint = [&](const QModelIndex& parent) {
            const int rows = rowCount(parent);
            if (rows == 0)
                return;
            emit dataChanged(index(0, 0, parent), index(rows - 1, 0, parent));
            for (int row = 0; row < rows; ++row)
                repaint(index(row, 0, parent));
        };
        repaint({});
        // Sent although no row moved, so that views also read group state again after a change
        // that was not limited to sheets.
        emit rebuilt();
        return;
    }
    beginResetModel();
    // Assigning the root destroys the old nodes, which leaves every earlier internal pointer
    // dangling. That is why it happens inside the reset, and why the map is replaced before
    // endResetModel lets views ask again.
    m_root = std::move(fresh);
    m_sheetNodes = std::move(sheetNodes);
    endResetModel();
    emit rebuilt();
}

std::optional<BinderItem> BinderTreeModel::item(const QModelIndex& index) const
{
    if (!index.isValid())
        return std::nullopt;
    return static_cast<Node*>(index.internalPointer())->item;
}

QModelIndex BinderTreeModel::indexOf(const QUuid& id) const
{
    // Searches depth first from the root and finds groups as well as sheets. The cost grows with
    // the size of the tree. An unknown id gives an invalid index.
    const std::function<QModelIndex(const Node&)> find = [&](const Node& node) -> QModelIndex {
        for (const auto& child : node.children) {
            if (child->item && child->item->id() == id)
                return createIndex(child->row, 0, child.get());
            if (QModelIndex inner = find(*child); inner.isValid())
                return inner;
        }
        return {};
    };
    return find(*m_root);
}

QModelIndex BinderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : m_root.get();
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex BinderTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Node* parent = static_cast<Node*>(child.internalPointer())->parent;
    // The root is never exposed as a row. Views know it as the invalid index, so top-level nodes
    // must report that as their parent.
    if (!parent || parent == m_root.get())
        return {};
    return createIndex(parent->row, 0, const_cast<Node*>(parent));
}

int BinderTreeModel::rowCount(const QModelIndex& parent) const
{
    const Node* node = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : m_root.get();
    return int(node->children.size());
}

int BinderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant BinderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = static_cast<Node*>(index.internalPointer());
    // A node without an item that reaches this point is the placeholder, since no index is made
    // for the root.
    if (!node->item) {
        if (role == Qt::DisplayRole)
            return node->placeholder;
        if (role == BinderRoles::isPlaceholder)
            return true;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return node->item->title();
    case BinderRoles::itemID:
        return node->item->id();
    case BinderRoles::isGroup:
        return node->item->isGroup();
    case BinderRoles::isPlaceholder:
        return false;
    default:
        return {};
    }
}

Qt::ItemFlags BinderTreeModel::flags(const QModelIndex& index) const
{
    // The top level takes drops between its rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // The placeholder has no item and gets no flags, so it can be neither selected nor dropped on.
    const std::optional<BinderItem> shown = item(index);
    if (!shown)
        return Qt::NoItemFlags;
    // Items are dropped into groups; a sheet row is only a place between rows.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (shown->isSheet())
        flags |= Qt::ItemIsSelectable;
    else
        flags |= Qt::ItemIsDropEnabled;
    if (m_project && !m_project->isGuide())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList BinderTreeModel::mimeTypes() const
{
    return {BinderDragItem::mimeType, QStringLiteral("text/uri-list")};
}

Qt::DropActions BinderTreeModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

FlatSheetModel::FlatSheetModel(QObject* parent) : QAbstractListModel(parent) {}

void FlatSheetModel::setRows(const QList<SheetInProject>& rows, const QString& emptyText,
                             const std::optional<QSet<QUuid>>& changed)
{
    // Equal rows do not mean equal content, since a sheet's title may have changed, so they are
    // still repainted. An unchanged empty list returns early, because it has no last row to
    // compute a range from.
    if (rows == m_rows && emptyText == m_emptyText) {
        if (m_rows.isEmpty())
            return;
        if (changed)
            repaintSheets(*changed);
        else
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = rows;
    m_emptyText = emptyText;
    endResetModel();
}

void FlatSheetModel::repaintSheets(const QSet<QUuid>& ids)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (ids.contains(m_rows[i].sheet->id()))
            emit dataChanged(index(int(i)), index(int(i)));
    }
}

SheetInProject FlatSheetModel::row(const QModelIndex& index) const
{
    // With no sheets the placeholder is row 0, and 0 >= 0 sends it down this path. Callers get an
    // empty pair and must check it before using its sheet.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()];
}

QModelIndex FlatSheetModel::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].sheet->id() == id)
            return index(int(i));
    }
    return {};
}

int FlatSheetModel::rowCount(const QModelIndex& parent) const
{
    // A list has no levels below its rows, so a valid parent has no children.
    if (parent.isValid())
        return 0;
    // Three sheets give 3 rows. No sheets give 1 row if there is a text to show, and otherwise 0.
    return int(m_rows.isEmpty() ? (m_emptyText.isEmpty() ? 0 : 1) : m_rows.size());
}

QVariant FlatSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The placeholder must be handled before m_rows is indexed, since its row 0 does not exist in
    // an empty list.
    if (m_rows.isEmpty()) {
        if (role == Qt::DisplayRole)
            return m_emptyText;
        if (role == BinderRoles::isPlaceholder)
            return true;
        return {};
    }
    const SheetInProject& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.sheet->title();
    case BinderRoles::itemID:
        return row.sheet->id();
    case BinderRoles::isGroup:
    case BinderRoles::isPlaceholder:
        return false;
    default:
        return {};
    }
}

Qt::ItemFlags FlatSheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || m_rows.isEmpty())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Asked for each row because the sheets of a flat list can belong to different projects.
    if (!m_rows[index.row()].project->isGuide())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}
