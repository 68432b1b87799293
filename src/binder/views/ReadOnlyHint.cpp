/*
 * Draws a banner with a lock icon, a title and a wrapped message, which slides up while fading in
 * and leaves the same way. One number, m_reveal, drives it: 0 is fully out, 1 fully in, and
 * painting derives both opacity and offset from it. animateShown moves that number and the end of
 * the animation hides the widget. A click only emits a signal, so the owner decides whether to
 * dismiss.
 */
#include "ReadOnlyHint.h"

#include "CardBoardBar.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr int maximumWidth = 460;
constexpr int padX = 14;
constexpr int padY = 10;
constexpr int iconSize = 14;
constexpr int iconGap = 10;
constexpr int shadow = 8;

QFont titleFont()
{
    QFont font = TextStyles::font(TextStyle::callout);
    font.setWeight(QFont::Medium);
    return font;
}

// Measures the text wrapped at the width; the height of 1000 is only room to wrap into. Sizing and
// painting both use it, so their line breaks agree.
QRectF textRect(const QString& text, const QFont& font, int width)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, text);
}

int textWidth()
{
    // What is left for text inside the widest banner: 460 - 28 - 14 - 10 = 408. The shadow margins
    // come on top of the 460.
    return maximumWidth - 2 * padX - iconSize - iconGap;
}

}  // namespace

ReadOnlyHint::ReadOnlyHint(QWidget* parent) : QWidget(parent), m_animation(new QPropertyAnimation(this, "reveal", this))
{
    // Runs after showing too, so only a reveal back at 0 hides the widget.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_reveal <= 0)
            hide();
    });
    setAccessibleName(CardBoardBar::readOnlyTitle() + QLatin1Char(' ') + CardBoardBar::readOnlyMessage());
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // The shadow needs room around the banner.
    setContentsMargins(shadow, shadow / 2, shadow, shadow + 2);
}

QSize ReadOnlyHint::sizeHint() const
{
    const QRectF title = textRect(CardBoardBar::readOnlyTitle(), titleFont(), textWidth());
    const QRectF message = textRect(CardBoardBar::readOnlyMessage(), TextStyles::font(TextStyle::callout), textWidth());
    const qreal width = std::max(title.width(), message.width());
    const QMargins margins = contentsMargins();
    // The 2 between title and message is repeated in paintEvent; change both together.
    return QSize(int(std::ceil(width)) + 2 * padX + iconSize + iconGap + margins.left() + margins.right(),
                 int(std::ceil(title.height() + 2 + message.height())) + 2 * padY + margins.top() + margins.bottom());
}

void ReadOnlyHint::setReveal(qreal reveal)
{
    m_reveal = reveal;
    update();
}

void ReadOnlyHint::animateShown(bool shown)
{
    m_animation->stop();
    // Starting from the current reveal lets a banner reversed halfway turn back without a jump.
    m_animation->setStartValue(m_reveal);
    m_animation->setEndValue(shown ? 1.0 : 0.0);
    m_animation->setDuration(shown ? 200 : 250);
    m_animation->setEasingCurve(shown ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    if (shown) {
        // A hidden banner starts from 0, so the start value has to be set again below.
        if (isHidden())
            setReveal(0);
        m_animation->setStartValue(m_reveal);
        show();
        raise();
    }
    m_animation->start();
}

void ReadOnlyHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_reveal);
    // At reveal 0 the drawing sits a full widget height down, at 1 in place.
    painter.translate(0, (1 - m_reveal) * height());
    const QRectF banner = QRectF(contentsRect());
    // A soft shadow: black at 15 %, spread in a few steps.
    for (int i = shadow; i > 0; i -= 2) {
        // Four passes, outset by 4, 3, 2 and 1 and shifted 2 down, each with alpha 9; they
        // overlap, so the shadow darkens towards the banner.
        QPainterPath halo;
        halo.addRoundedRect(banner.adjusted(-i / 2.0, -i / 2.0 + 2, i / 2.0, i / 2.0 + 2), 10 + i / 2.0, 10 + i / 2.0);
        painter.fillPath(halo, QColor(0, 0, 0, int(0.15 * 255 / (shadow / 2.0))));
    }
    QPainterPath shape;
    shape.addRoundedRect(banner, 10, 10);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.96);
    painter.fillPath(shape, material);
    QColor border = TextStyles::primary(palette());
    border.setAlphaF(0.1);
    painter.setPen(QPen(border, 0.5));
    painter.drawPath(shape);

    const QRectF content = banner.adjusted(padX, padY, -padX, -padY);
    painter.drawPixmap(QRectF(content.left(), content.top() + 2, iconSize, iconSize),
                       SymbolIcons::pixmap(QStringLiteral("lock.fill"), iconSize, TextStyles::secondary(palette()),
                                           devicePixelRatioF()),
                       QRectF());
    const qreal left = content.left() + iconSize + iconGap;
    const QRectF title = textRect(CardBoardBar::readOnlyTitle(), titleFont(), textWidth()).translated(left, content.top());
    painter.setFont(titleFont());
    painter.setPen(TextStyles::primary(palette()));
    painter.drawText(title, Qt::TextWordWrap, CardBoardBar::readOnlyTitle());
    painter.setFont(TextStyles::font(TextStyle::callout));
    painter.setPen(TextStyles::secondary(palette()));
    painter.drawText(QRectF(left, title.bottom() + 2, textWidth(), content.bottom() - title.bottom()), Qt::TextWordWrap,
                     CardBoardBar::readOnlyMessage());
}

void ReadOnlyHint::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from passing on to the parent widget.
    event->accept();
    emit dismissRequested();
}
