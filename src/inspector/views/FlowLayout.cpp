/*
 * Lays out a variable number of items by handing their size hints and the spacing to FlowRows,
 * which decides the rows. The height query and the placement ask it with the same inputs, so the
 * height promised for a width fits the rows placed at that width. The items belong to the layout
 * until takeAt gives them up, and both the destructor and clear empty the list through it.
 */
#include "FlowLayout.h"

#include "FlowRows.h"

#include <QWidget>

#include <cmath>

FlowLayout::FlowLayout(qreal spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deleting a layout item leaves its widget alive; the widget goes with its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSizeF> FlowLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    for (QLayoutItem* item : m_items)
        sizes.append(item->sizeHint());
    return sizes;
}

QSize FlowLayout::sizeHint() const
{
    const QSizeF size = FlowRows::size(FlowRows::rows(std::nullopt, itemSizes(), m_spacing), m_spacing);
    // Rounded up so that fractions are not cut off: a width of 80.2 asks for 81.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize FlowLayout::minimumSize() const
{
    QSize widest;
    for (QLayoutItem* item : m_items)
        widest = widest.expandedTo(item->sizeHint());
    return widest;
}

int FlowLayout::heightForWidth(int width) const
{
    return int(std::ceil(FlowRows::size(FlowRows::rows(qreal(width), itemSizes(), m_spacing), m_spacing).height()));
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QSizeF> sizes = itemSizes();
    qreal y = rect.top();
    for (const FlowRows::Row& row : FlowRows::rows(qreal(rect.width()), sizes, m_spacing)) {
        qreal x = rect.left();
        for (qsizetype index : row.indices) {
            const QSizeF size = sizes[index];
            m_items[index]->setGeometry(QRect(QPoint(int(x), int(y)), size.toSize()));
            // With spacing 6, items 40 and 30 wide start at 0 and 46 from the left edge.
            x += size.width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
}

void FlowLayout::clear()
{
    // Widgets go later: clearing often runs inside one of their own signals.
    while (QLayoutItem* item = takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}
