/*
 * Breaks a list of sizes into rows from first to last, without looking ahead, and measures the
 * block the rows form.
 */
#include "FlowRows.h"

#include <algorithm>

namespace FlowRows {

QList<Row> rows(std::optional<qreal> width, const QList<QSizeF>& sizes, qreal spacing)
{
    QList<Row> result{Row{}};
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const qreal w = sizes[i].width();
        const qreal h = sizes[i].height();
        Row* row = &result.last();
        // An empty row takes its child whatever the width. With width 100 and spacing 10, two
        // children of 45 make exactly 100 and stay together; a third of 45 starts a new row.
        if (!row->indices.isEmpty() && width && row->width + spacing + w > *width) {
            result.append(Row{});
            row = &result.last();
        }
        row->width = row->indices.isEmpty() ? w : row->width + spacing + w;
        row->height = std::max(row->height, h);
        row->indices.append(i);
    }
    // Only an empty list of sizes leaves the starting row without children.
    result.removeIf([](const Row& row) { return row.indices.isEmpty(); });
    return result;
}

QSizeF size(const QList<Row>& rows, qreal spacing)
{
    if (rows.isEmpty())
        return {0, 0};
    qreal width = 0;
    qreal height = spacing * qreal(rows.size() - 1);
    for (const Row& row : rows) {
        width = std::max(width, row.width);
        height += row.height;
    }
    return {width, height};
}

}  // namespace FlowRows
