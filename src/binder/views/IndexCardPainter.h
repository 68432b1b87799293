#pragma once

#include "CardFaceContent.h"
#include "IndexCards.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>

#include <optional>

class QPainter;
class QPalette;
class Workspace;

// Paints one index card into any rectangle of any painter: the board's
// cards and the picture a card drag carries.
namespace IndexCardPainter {

struct Look {
    bool selected = false;
    // Where a card dragged over this one would land.
    std::optional<IndexCards::DropPlacement> drop;
    // The synopsis field stands in the body: no body text, no stamp, and the
    // editing hint in place of the footer.
    bool editing = false;
    bool showsStamp = true;
};

// The paper of a card and the board behind the cards, after the palette.
bool isDark(const QPalette& palette);
QColor cardFill(bool dark);
QColor boardBackground(bool dark);

// The card's body: where the synopsis field goes while it is edited.
QRectF bodyRect(const QRectF& card, const CardFaceContent& content);

// `project` gives the status its look; `workspace` the tag chips' colours.
void paint(QPainter& painter, const QRectF& card, const CardFaceContent& content, const ProjectDoc& project,
           const Workspace* workspace, const Look& look, const QPalette& palette);

// The drag picture: the card at 200 × 124, never selected, with a red count
// badge at its top right corner from a count of 2.
QPixmap dragPicture(const CardFaceContent& content, const ProjectDoc& project, const Workspace* workspace,
                    int count, const QPalette& palette, qreal devicePixelRatio = 1.0);

}  // namespace IndexCardPainter
