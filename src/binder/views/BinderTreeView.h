#pragma once

#include <QTreeView>

#include <functional>

class BinderTreeModel;
class QMimeData;

// The project tree of the binder list. A row drags only itself, never the
// rest of the selection. Drops are handed to the column: binder items on a
// group row or between rows, files from outside anywhere.
class BinderTreeView final : public QTreeView {
    Q_OBJECT

public:
    explicit BinderTreeView(QWidget* parent = nullptr);

    // Where a drop of binder items landed: on a row, or before a row of a
    // level (the parent's row, or the top level), or at the level's end.
    struct DropSpot {
        QModelIndex onto;      // valid when dropped onto a row
        QModelIndex parent;    // the level of a drop between rows
        int row = -1;          // the row it goes before; -1 for the end
    };
    std::function<bool(const QMimeData&, const DropSpot&)> onDrop;
    std::function<void()> onDelete;

    // Shows the row whole, its groups opened. A row learns its height when
    // first painted: the rows that will show beside it are measured first,
    // so that no paint afterwards pushes it out of view.
    void reveal(const QModelIndex& index);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A right-click opens the row's menu and selects nothing: the menu acts
    // on that row alone, or on the selection it belongs to, and the sheet
    // the writer is in stays the one highlighted.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Measures the rows from `from` upwards until they fill the view.
    void measureUpwardsFrom(const QModelIndex& from);
};
