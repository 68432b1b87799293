#pragma once

#include <QList>
#include <QSizeF>

#include <optional>

// Lays children out left to right and wraps them onto new rows, like words
// in a paragraph. Pure arithmetic over the children's ideal sizes, shared by
// the flow layout of the tag editor and its tests.
namespace FlowRows {

struct Row {
    QList<qsizetype> indices;  // positions of the row's children, in order
    qreal width = 0;           // their widths plus one spacing between neighbours
    qreal height = 0;          // the tallest child's height

    bool operator==(const Row&) const = default;
};

// The rows for an available width (unlimited when absent). A child that
// fits exactly stays on the row; one wider than the width is never shrunk
// and stands on a row of its own.
QList<Row> rows(std::optional<qreal> width, const QList<QSizeF>& sizes, qreal spacing);

// The widest row by the row heights plus the spacing between rows; 0 × 0
// without rows.
QSizeF size(const QList<Row>& rows, qreal spacing);

}  // namespace FlowRows
