#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QPalette;
class Workspace;

// The capsule that shows one tag in its library colour, painted for the
// binder rows and cards (read-only, caption 2) and for the tag editor's
// removable chips (callout, with room for the remove button).
namespace TagChipPaint {

struct Look {
    QString name;
    // The tag's library colour; none draws an accent-tinted chip without a dot.
    std::optional<QColor> color;
    bool removable = false;
};

// The tag's colour from the library, when it has one.
std::optional<QColor> colorOf(const Workspace* workspace, const QString& tag);

// The space a removable chip keeps at its right end for its remove button.
qreal removeButtonWidth();

QSizeF size(const Look& look);
// The name is in the text colour, on a faint fill of the tag's colour or, for
// a tag without one, of the accent. On a selected row the name takes the
// highlighted-text colour and an uncoloured chip is a shade darker than the
// selection, so that it reads on the accent.
void paint(QPainter& painter, const QRectF& rect, const Look& look, const QPalette& palette, bool selected = false);

}  // namespace TagChipPaint
