/*
 * Shows one tip either as a popover with an arrow under an anchor widget or as a plain box in its
 * parent's layout. For a popover, setAnchor moves the frame into the anchor's window and watches
 * the anchor and the widgets holding it. Their events lead to place(), which sets the position and
 * the arrow's x that paintEvent draws from. Both buttons just emit signals: hiding or deleting the
 * tip is left to the receiver.
 */
#include "TipFrame.h"

#include "PaletteFollower.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int arrowHeight = 9;
constexpr int arrowHalfWidth = 10;
constexpr int cornerRadius = 10;
constexpr int popoverWidth = 340;
constexpr int edgeGap = 8;
constexpr int inlineWidth = 460;

}  // namespace

TipFrame::TipFrame(Tip tip, Style style, QWidget* parent)
    : QFrame(parent)
    , m_tip(tip)
    , m_style(style)
{
    const Tips::Content content = Tips::content(tip);
    setObjectName(QStringLiteral("tip-") + content.id);
    setFocusPolicy(Qt::NoFocus);
    // Showing the tip must not activate its window, and the translucent background leaves the area
    // beside the arrow and outside the round corners unpainted.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* icon = new QLabel(this);
    SymbolIcons::setSymbol(icon, content.image, 28, TextTone::accent);
    icon->setFixedWidth(36);
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_title = new QLabel(content.title, this);
    TextStyles::apply(m_title, TextStyle::headline);
    m_message = new QLabel(content.message, this);
    m_message->setWordWrap(true);
    TextStyles::apply(m_message, TextStyle::subheadline);
    TextStyles::setTextTone(m_message, TextTone::secondary);

    m_action = new QPushButton(content.actionTitle, this);
    m_action->setFlat(true);
    m_action->setFocusPolicy(Qt::NoFocus);
    m_action->setCursor(Qt::PointingHandCursor);
    // The link colour of the appearance on screen, again after every switch.
    followPalette(this, "actionLink", [this] {
        m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                                    .arg(TextStyles::color(TextTone::accent, palette()).name()));
    });
    connect(m_action, &QPushButton::clicked, this, &TipFrame::actionTriggered);

    m_close = new QToolButton(this);
    // Quieter than the words, yet a symbol that reads on the tip.
    m_close->setIcon(SymbolIcons::tintedIcon(QStringLiteral("xmark"), TextTone::secondary));
    m_close->setIconSize(QSize(12, 12));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(tr("Close Tip"));
    connect(m_close, &QToolButton::clicked, this, &TipFrame::closed);

    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_close, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    column->addLayout(titleRow);
    column->addWidget(m_message);
    column->addSpacing(2);
    column->addWidget(m_action, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(10);
    // A popover keeps the arrow's strip free above its content: 9 + 12 = 21, against 12 inline.
    const int top = style == Style::popover ? arrowHeight + 12 : 12;
    row->setContentsMargins(14, top, 10, 12);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(column, 1);

    if (style == Style::popover)
        setFixedWidth(popoverWidth);
}

QSize TipFrame::sizeHint() const
{
    if (m_style != Style::inline_)
        return QFrame::sizeHint();
    // A smaller maximum width wins over 460: with a maximum of 400, the height is worked out for
    // text wrapped at 400. heightForWidth gives -1 when the layout has no such height, and the
    // usual hint is used then.
    const int width = std::min(inlineWidth, maximumWidth());
    const int height = heightForWidth(width);
    return {width, height > 0 ? height : QFrame::sizeHint().height()};
}

QString TipFrame::titleText() const
{
    return m_title->text();
}

QString TipFrame::messageText() const
{
    return m_message->text();
}

void TipFrame::setAnchor(QWidget* anchor)
{
    if (m_anchor == anchor)
        return;
    // The filters come off the old anchor and its parents first, or their events would go on
    // moving the tip.
    for (QWidget* watched = m_anchor; watched; watched = watched->parentWidget())
        watched->removeEventFilter(this);
    m_anchor = anchor;
    if (!anchor)
        return;
    // Changing the parent hides a widget, so the tip has to be shown after this call.
    setParent(anchor->window());
    // The anchor moves in its window when it or any widget holding it moves.
    for (QWidget* watched = anchor; watched; watched = watched->parentWidget())
        watched->installEventFilter(this);
    place();
}

QPoint TipFrame::arrowTip() const
{
    return QPoint(m_arrowX, 0);
}

bool TipFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        // The filter watches and never swallows: place() runs, and the event goes on to the base
        // class.
        if (watched != this)
            place();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// Under the anchor, centred on it and kept inside the window; the arrow
// points at the anchor's middle wherever the frame had to move.
void TipFrame::place()
{
    // The anchor pointer turns null when its widget is destroyed, and the tip then stays where it
    // is.
    if (!m_anchor || m_style != Style::popover)
        return;
    QWidget* window = m_anchor->window();
    // The size must be settled first, as both clamps below use the frame's width.
    adjustSize();
    const QPoint below = m_anchor->mapTo(window, QPoint(m_anchor->width() / 2, m_anchor->height()));
    // With the anchor's middle at 100 in a window 800 wide, a frame of 340 would start at 100 -
    // 170 = -70 and is moved to 8. In a window narrower than the frame, std::max keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    const int left = std::clamp(below.x() - width() / 2, edgeGap, std::max(edgeGap, window->width() - width() - edgeGap));
    move(left, below.y() + 2);
    // The frame moved to 8 has its arrow at 100 - 8 = 92. The bounds, 20 and 320 for a width of
    // 340, keep the arrow's base off the round corners.
    m_arrowX = std::clamp(below.x() - left, cornerRadius + arrowHalfWidth, width() - cornerRadius - arrowHalfWidth);
    // Siblings in the window may lie above the tip, as nothing but the stacking order separates
    // them.
    raise();
    update();
}

void TipFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Placed again on showing, since the window may have been laid out after the anchor was set;
    // listeners of appeared() find the tip in position.
    place();
    emit appeared();
}

void TipFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel centres the line one pixel wide on the pixel grid and keeps it inside the
    // widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, (m_style == Style::popover ? arrowHeight : 0) + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, cornerRadius, cornerRadius);
    if (m_style == Style::popover) {
        QPainterPath arrow;
        // The arrow's base reaches one pixel into the body, so that united() joins both into one
        // outline with no line between them.
        arrow.moveTo(m_arrowX - arrowHalfWidth, body.top() + 1);
        arrow.lineTo(m_arrowX, 0.5);
        arrow.lineTo(m_arrowX + arrowHalfWidth, body.top() + 1);
        arrow.closeSubpath();
        path = path.united(arrow);
    }
    const QPalette& colors = palette();
    // The window colour's lightness decides the look: below 128 the outline is a faint white and
    // the fill a lighter shade of the window, otherwise a faint black on the base colour.
    const bool dark = colors.color(QPalette::Window).lightness() < 128;
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 45), 1));
    painter.setBrush(dark ? colors.color(QPalette::Window).lighter(125) : colors.color(QPalette::Base));
    painter.drawPath(path);
}
