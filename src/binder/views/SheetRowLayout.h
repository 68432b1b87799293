#pragma once

#include "SheetRowContent.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

// Where each part of a sheet row goes within the row's rectangle, so that
// painting, tooltips and clicks agree.
struct SheetRowLayout {
    struct Mark {
        enum class Kind { missing, notes, reference, favorite };
        Kind kind;
        QRectF rect;
    };

    QRectF heading;
    QList<Mark> marks;
    QRectF date;
    QRectF secondLine;  // empty when the row has no second line
    QRectF statusLine;  // empty when the row has no status or tags line

    static SheetRowLayout of(const QRectF& rect, const SheetRowContent& content);
    // The height a row of that content needs.
    static qreal height(const SheetRowContent& content);

    const Mark* markAt(const QPointF& point) const;
};

// The fonts of a sheet row.
namespace SheetRowFonts {
QFont heading();
QFont date();
QFont secondLine();
QFont mark();
}  // namespace SheetRowFonts
