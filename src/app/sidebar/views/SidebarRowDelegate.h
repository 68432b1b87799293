#pragma once

#include <QStyledItemDelegate>

class Workspace;

// Paints the sidebar's rows: section headers, the symbol in its colour,
// the title, and a project's goal ring or a tag's count badge.
class SidebarRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    SidebarRowDelegate(Workspace& workspace, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    Workspace& m_workspace;
};
