/*
 * Turns drags, drops and keys on a binder list into calls its owner handles, and scrolls a given
 * row into sight. A drop becomes a DropSpot passed to onDrop, whose answer decides whether the
 * event is accepted; Delete and Backspace go to onDelete when it is set. The view itself moves no
 * rows. reveal depends on an order of steps: open the groups, finish the layout, measure the rows
 * near the target and the end, then scroll.
 */
#include "BinderTreeView.h"

#include "BinderDragItem.h"
#include "BinderItemModels.h"
#include "BinderRowDelegate.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

BinderTreeView::BinderTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setFrameShape(QFrame::NoFrame);
    setAnimated(false);
    setUniformRowHeights(false);
}

void BinderTreeView::reveal(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != model())
        return;
    // A row inside a closed group has no rectangle to scroll to, so its ancestors are opened
    // first, from the nearest outwards.
    for (QModelIndex group = index.parent(); group.isValid(); group = group.parent())
        expand(group);
    // expand may leave the layout for later; indexAbove and visualRect below need the positions
    // with the groups already open.
    executeDelayedItemsLayout();
    measureUpwardsFrom(index);
    // The rows at the end bound how far the list scrolls.
    QModelIndex last = model()->index(model()->rowCount() - 1, 0);
    // Descends through the last child of each open group to the lowest visible row, which may lie
    // several levels deep.
    while (last.isValid() && isExpanded(last) && model()->rowCount(last) > 0)
        last = model()->index(model()->rowCount(last) - 1, 0, last);
    measureUpwardsFrom(last);
    // Measured, the rows are where they will be painted; the view's own test
    // of "already shown" goes by the rows at the end, so it is not asked.
    const QRect row = visualRect(index);
    if (viewport()->rect().contains(row))
        return;
    // A row cut off at the top is aligned with the top edge, otherwise with the bottom one, so the
    // list travels the shorter way.
    scrollTo(index, row.top() < 0 ? PositionAtTop : PositionAtBottom);
}

void BinderTreeView::measureUpwardsFrom(const QModelIndex& from)
{
    auto* rows = qobject_cast<BinderRowDelegate*>(itemDelegate());
    if (!rows)
        return;
    int filled = 0;
    for (QModelIndex row = from; row.isValid() && filled < viewport()->height(); row = indexAbove(row)) {
        // The delegate answers true when the height changed; dataChanged then makes the view ask
        // for the size again, so the rowHeight added below is the new one.
        if (rows->measure(row))
            dataChanged(row, row);
        filled += rowHeight(row);
    }
}

void BinderTreeView::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsDragEnabled))
        return;
    const BinderDragItem payload{index.data(BinderRoles::isGroup).toBool() ? BinderItemKind::group : BinderItemKind::sheet,
                                 index.data(BinderRoles::itemID).toUuid(), std::nullopt};
    auto* drag = new QDrag(this);
    drag->setMimeData(payload.toMimeData());
    drag->exec(Qt::MoveAction);
}

void BinderTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (BinderDragItem::carriesOnlyBinderItems(*event->mimeData()) || event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void BinderTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class places the drop indicator; the column decides later.
    QTreeView::dragMoveEvent(event);
    if (BinderDragItem::carriesOnlyBinderItems(*event->mimeData()) || event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BinderTreeView::dropEvent(QDropEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    DropSpot spot;
    switch (dropIndicatorPosition()) {
    case OnItem:
        spot.onto = index;
        break;
    case AboveItem:
        spot.parent = index.parent();
        spot.row = index.row();
        break;
    case BelowItem:
        spot.parent = index.parent();
        // Below row 2 means before row 3, which is how DropSpot counts; below a level's last row
        // this equals the level's row count.
        spot.row = index.row() + 1;
        break;
    case OnViewport:
        break;
    }
    // With no handler set, the drop counts as refused. A drop on the empty viewport arrives with
    // both indexes invalid and row -1, meaning the end of the top level.
    const bool taken = onDrop && onDrop(*event->mimeData(), spot);
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
    // The base class's dropEvent is not called, as it would have the model carry out the move; so
    // ending the auto-scroll, leaving the dragging state and wiping the drop indicator are done
    // here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void BinderTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void BinderTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // Its press went nowhere: the end of a right-click is no click on a row.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void BinderTreeView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && onDelete) {
        onDelete();
        return;
    }
    // Shift+F10 opens the highlighted row's menu, as the Menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint at = visualRect(currentIndex()).center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        return;
    }
    QTreeView::keyPressEvent(event);
}
