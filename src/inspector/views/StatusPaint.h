#pragma once

#include "StatusLook.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QPalette;

// Paint routines of the status views, for the widgets and for the row and
// card delegates, which paint many statuses without a widget each.
namespace StatusPaint {

// Green for the finished status, red for the stamp of any other.
QColor finishedColor();
QColor unfinishedStampColor();

// A circle stroked inside the rectangle's square and a wedge filled from
// 12 o'clock clockwise; a fraction of 1 or more is a full disc.
void pie(QPainter& painter, const QRectF& rect, double fraction, const QColor& color);
// The pie's colour: green when finished, the secondary text colour else.
QColor pieColor(const StatusLook& look, const QPalette& palette);

// An outlined capsule holding a 9 × 9 pie and the name in caption 2. On a
// selected row the outline, an unfinished pie and the name take the
// highlighted-text colour, readable on the accent.
QSizeF badgeSize(const StatusLook& look);
void badge(QPainter& painter, const QPointF& topLeft, const StatusLook& look, const QPalette& palette,
           bool selected = false);

// The rubber stamp laid over a card: the name in heavy upper case, outlined,
// faint and turned −16° about the centre of the rectangle. It is shrunk to
// fit, down to 0.2 of 34 pt, then elided; nothing is drawn outside the
// rectangle.
void stamp(QPainter& painter, const QRectF& rect, const StatusLook& look);

}  // namespace StatusPaint
