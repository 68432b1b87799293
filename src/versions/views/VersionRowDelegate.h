#pragma once

#include <QStyledItemDelegate>

// Draws a row of the version list: the name in medium weight, or the date in
// regular weight (at most two lines), the kind's badge on a capsule at the
// trailing edge, and the detail line in the caption font under it.
class VersionRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The item data the delegate reads besides the display text.
    enum Role { badgeRole = Qt::UserRole + 1, detailRole, namedRole };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Layout {
        QRect title;
        QRect badge;
        QRect detail;
    };
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
