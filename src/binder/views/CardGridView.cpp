/*
 * Lays index cards out in a grid that scrolls vertically, paints those near the viewport and turns
 * mouse and key input into signals or handler calls. Positions are indexes into m_cards, and
 * BoardGeometry converts them to rectangles in board coordinates; the scroll bar's value is the
 * offset between board and viewport. Changes of cards, card width or viewport size go through
 * relayout, which renews the scroll range, while scrolling just moves the editor and repaints. A
 * press is remembered in m_press until its release, when it is settled as a click, a drag or a
 * refused drag.
 */
#include "CardGridView.h"

#include "CardFaceContent.h"
#include "IndexCardPainter.h"
#include "KeyboardBackAfterMenu.h"
#include "SynopsisField.h"
#include "WorkspaceModels.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

CardGridView::CardGridView(const Workspace* workspace, QWidget* parent)
    : QAbstractScrollArea(parent), m_workspace(workspace), m_scrollAnimation(new QVariantAnimation(this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    viewport()->setAcceptDrops(true);
    verticalScrollBar()->setSingleStep(24);
    m_scrollAnimation->setDuration(150);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // The animation has no target of its own: each step sets the scroll bar, so an animated scroll
    // takes the same path through scrollContentsBy as one made by hand.
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
}

void CardGridView::setCards(const QList<CardItem>& cards)
{
    m_cards = cards;
    relayout();
}

void CardGridView::setSelectedIDs(const QSet<QUuid>& ids)
{
    if (ids == m_selected)
        return;
    m_selected = ids;
    viewport()->update();
}

void CardGridView::setCardWidth(double width)
{
    if (width == m_cardWidth)
        return;
    m_cardWidth = width;
    relayout();
}

void CardGridView::setShowsProject(bool shows)
{
    m_showsProject = shows;
    viewport()->update();
}

void CardGridView::setShowsStamps(bool shows)
{
    m_showsStamps = shows;
    viewport()->update();
}

void CardGridView::setDropTarget(const std::optional<DropTarget>& target)
{
    if (target == m_dropTarget)
        return;
    m_dropTarget = target;
    viewport()->update();
}

void CardGridView::setEditor(SynopsisField* editor, const QUuid& id)
{
    // The field is held by a QPointer, so one deleted elsewhere reads as null and placeEditor
    // leaves it alone. Passing null ends the editing and clears the ID, but does not hide or
    // delete the former field.
    m_editor = editor;
    m_editingID = editor ? id : QUuid();
    if (editor) {
        editor->setParent(viewport());
        // The field grows with its lines, up to four.
        connect(editor, &SynopsisField::fittingHeightChanged, this, &CardGridView::placeEditor);
    }
    placeEditor();
    viewport()->update();
}

BoardGeometry CardGridView::geometry() const
{
    // Built afresh at each call from the viewport's present width, so there is no cached layout to
    // go stale after a resize or a change of card width.
    return BoardGeometry{.boardWidth = double(viewport()->width()), .cardWidth = m_cardWidth};
}

int CardGridView::positionOf(const QUuid& id) const
{
    for (int i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].id() == id)
            return i;
    return -1;
}

QRectF CardGridView::cardRectInViewport(int position) const
{
    return geometry().cardRect(position).translated(0, -verticalScrollBar()->value());
}

int CardGridView::cardAt(const QPoint& viewportPoint) const
{
    // The scroll offset is added to reach board coordinates, the reverse of cardRectInViewport:
    // with the bar at 300, a click at y 50 is looked up at y 350.
    return geometry().cardAt(QPointF(viewportPoint) + QPointF(0, verticalScrollBar()->value()), int(m_cards.size()));
}

int CardGridView::cardAreaAt(const QPoint& viewportPoint) const
{
    return geometry().cardAreaAt(QPointF(viewportPoint) + QPointF(0, verticalScrollBar()->value()),
                                 int(m_cards.size()));
}

void CardGridView::scrollToCard(int position, bool animated)
{
    if (position < 0 || position >= m_cards.size())
        return;
    const QRectF card = geometry().cardRect(position);
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    const double margin = geometry().margin;
    // Stays at the present offset when the card and its margin already fit. With a margin of 10, a
    // viewport 600 high at offset 0 and a card ending at 700, the target is 710 - 600 = 110. The
    // top is tested first, so it wins for a card taller than the view. Rounding outwards keeps a
    // fraction of a pixel from being cut off.
    int target = top;
    if (card.top() - margin < top)
        target = int(std::floor(card.top() - margin));
    else if (card.bottom() + margin > top + height)
        target = int(std::ceil(card.bottom() + margin - height));
    scrollTo(target, animated);
}

void CardGridView::centreCard(int position)
{
    if (position < 0 || position >= m_cards.size())
        return;
    const QRectF card = geometry().cardRect(position);
    scrollTo(int(card.center().y() - viewport()->height() / 2.0), false);
}

void CardGridView::scrollTo(int value, bool animated)
{
    // Callers may ask for offsets beyond either end, as centreCard does for cards in the first
    // row; they are brought into range here.
    value = std::clamp(value, verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    // A scroll still running would go on setting the bar and undo the new position, so it ends
    // even when the new one is not animated.
    m_scrollAnimation->stop();
    if (!animated || value == verticalScrollBar()->value()) {
        verticalScrollBar()->setValue(value);
        return;
    }
    m_scrollAnimation->setStartValue(verticalScrollBar()->value());
    m_scrollAnimation->setEndValue(value);
    m_scrollAnimation->start();
}

void CardGridView::relayout()
{
    const BoardGeometry grid = geometry();
    const int height = int(std::ceil(grid.contentHeight(int(m_cards.size()))));
    // Content 1000 high in a viewport of 600 gives a range of 0 to 400; content that fits gives 0
    // to 0. Shrinking the range can pull the scroll value back, so the editor is placed after it.
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    placeEditor();
    viewport()->update();
}

void CardGridView::placeEditor()
{
    if (!m_editor)
        return;
    // The card is looked up by ID because its position can change with a new list. If it is no
    // longer listed the field is hidden but kept, and it shows again once a later list contains
    // the card.
    const int position = positionOf(m_editingID);
    if (position < 0) {
        m_editor->hide();
        return;
    }
    const QRectF card = cardRectInViewport(position);
    const CardFaceContent content = CardFaceContent::of(m_cards[position], m_workspace, m_showsProject);
    QRectF body = IndexCardPainter::bodyRect(card, content);
    // The field takes the height its lines need but does not grow past the body of the card.
    body.setHeight(std::min<qreal>(m_editor->fittingHeight(), body.height()));
    m_editor->setGeometry(body.toAlignedRect());
    m_editor->show();
}

void CardGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const bool dark = IndexCardPainter::isDark(palette());
    painter.fillRect(event->rect(), IndexCardPainter::boardBackground(dark));
    const BoardGeometry grid = geometry();
    const int top = verticalScrollBar()->value();
    const BoardGeometry::Range range = grid.cardsMeeting(top, viewport()->height(), int(m_cards.size()));
    // From here the painter works in board coordinates, so the rectangles from the geometry are
    // used unshifted. The background was filled before this, as the event's rectangle is in
    // viewport coordinates.
    painter.translate(0, -top);
    for (int position = range.first; position < range.end; ++position) {
        const CardItem& card = m_cards[position];
        const CardFaceContent content = CardFaceContent::of(card, m_workspace, m_showsProject);
        IndexCardPainter::Look look;
        look.selected = m_selected.contains(card.id());
        if (m_dropTarget && m_dropTarget->id == card.id())
            look.drop = m_dropTarget->placement;
        look.editing = m_editor && m_editingID == card.id();
        look.showsStamp = m_showsStamps;
        IndexCardPainter::paint(painter, grid.cardRect(position), content, *card.project, m_workspace, look, palette());
        ++m_paintedCards;
    }
}

bool CardGridView::viewportEvent(QEvent* event)
{
    // The viewport narrows and widens with the scroll bar, without a resize
    // of the grid itself.
    if (event->type() == QEvent::Resize) {
        // The range is renewed before the signal, so that a receiver changing the card width in
        // response starts from a layout that fits the new viewport.
        relayout();
        emit boardWidthChanged(viewport()->width());
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CardGridView::scrollContentsBy(int, int)
{
    // Moves the field along with its card; the cards themselves are repainted at the new offset
    // instead of having their pixels shifted.
    placeEditor();
    viewport()->update();
}

void CardGridView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_press = Press{event->position().toPoint(), cardAt(event->position().toPoint()), event->modifiers()};
}

void CardGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press || !(event->buttons() & Qt::LeftButton) || m_press->card < 0 || m_press->dragged)
        return;
    // The distance is the sum of both axes: 4 across and 2 down make 6 and start a drag, 3 and 2
    // do not.
    if ((event->position().toPoint() - m_press->position).manhattanLength() < dragDistance)
        return;
    // Set before the starter runs, so that moves arriving meanwhile or afterwards do not start the
    // same drag again.
    m_press->dragged = true;
    const int card = m_press->card;
    m_press->refused = m_dragStarter && !m_dragStarter(card);
}

void CardGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is taken out before any signal goes out, so a receiver that opens a dialog or
    // changes the cards leaves no old press behind.
    const std::optional<Press> press = std::exchange(m_press, std::nullopt);
    if (event->button() != Qt::LeftButton || !press)
        return;
    // A click is a press and release without a drag between them.
    if (press->refused)
        emit dragRefused();
    else if (press->dragged)
        return;
    else if (press->card < 0)
        emit backgroundClicked();
    else
        emit cardClicked(press->card, press->modifiers);
}

void CardGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press. As it sets no m_press, the release that
    // follows emits no second cardClicked.
    const int position = event->button() == Qt::LeftButton ? cardAt(event->position().toPoint()) : -1;
    if (position >= 0)
        emit cardDoubleClicked(position);
}

bool CardGridView::event(QEvent* event)
{
    // The board's own keys go to the board before any menu shortcut.
    if (event->type() == QEvent::ShortcutOverride && m_takesKey && m_takesKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then offers to m_keyHandler, instead of triggering a shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CardGridView::contextMenuEvent(QContextMenuEvent* event)
{
    const int position = cardAt(viewport()->mapFrom(this, event->pos()));
    if (position >= 0)
        emit contextMenuRequested(position, event->globalPos());
    else
        KeyboardBackAfterMenu::giveBack(this);
}

void CardGridView::keyPressEvent(QKeyEvent* event)
{
    if (m_keyHandler && m_keyHandler(event))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}
