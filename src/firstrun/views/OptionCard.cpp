/*
 * Paints an answer card and lets a child radio button or check box draw the mark in its corner.
 * The text column from textRect is what heightForWidth measures and paintEvent draws in, so fonts
 * and gaps must stay the same in both. The chosen state changes in setSelected alone, which also
 * updates the mark; a click just emits the base button's signals and selects nothing by itself.
 */
#include "OptionCard.h"

#include "TextStyles.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>

namespace {

constexpr int Margin = 12;
constexpr int Spacing = 10;
constexpr int MinimumHeight = 64;
constexpr qreal Radius = 10;

QFont titleFont()
{
    QFont font = TextStyles::font(TextStyle::callout);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

OptionCard::OptionCard(const QString& title, const QString& subtitle, Choice choice, QWidget* parent)
    : QAbstractButton(parent),
      m_title(title),
      m_subtitle(subtitle),
      m_mark(choice == Choice::one ? static_cast<QAbstractButton*>(new QRadioButton(this)) : new QCheckBox(this))
{
    // Clicks on the mark fall through to the card, so it never toggles on its own.
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mark->setFocusPolicy(Qt::NoFocus);
    // Radio buttons start out auto-exclusive; with that off, the mark's state comes from
    // setSelected alone.
    m_mark->setAutoExclusive(false);
    // No layout sizes the mark, and textRect needs its width before the first resize.
    m_mark->resize(m_mark->sizeHint());
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void OptionCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_mark->setChecked(selected);
    update();
}

QRect OptionCard::textRect(int width) const
{
    // The column ends before the mark: at width 300 with a mark 20 wide it is 300 - 24 - 10 - 20 =
    // 246. It never falls below 1, and the height of 10000 leaves room for wrapping.
    return QRect(Margin, Margin, std::max(1, width - 2 * Margin - Spacing - m_mark->width()), 10000);
}

int OptionCard::heightForWidth(int width) const
{
    const QRect area = textRect(width);
    const QFontMetrics title(titleFont());
    const QFontMetrics subtitle(TextStyles::font(TextStyle::caption1));
    const int titleHeight = title.boundingRect(area, Qt::TextWordWrap, m_title).height();
    const int subtitleHeight = subtitle.boundingRect(area, Qt::TextWordWrap, m_subtitle).height();
    // A title 17 high over a subtitle 14 high needs 24 + 17 + 2 + 14 = 57 and is raised to 64; a
    // subtitle 28 high gives 71.
    return std::max(MinimumHeight, 2 * Margin + titleHeight + 2 + subtitleHeight);
}

QSize OptionCard::sizeHint() const
{
    return QSize(300, heightForWidth(300));
}

QSize OptionCard::minimumSizeHint() const
{
    return QSize(160, MinimumHeight);
}

void OptionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QColor accent = TextStyles::accent(colors);
    QColor fill = m_selected ? accent : colors.color(QPalette::Base);
    if (m_selected)
        fill.setAlphaF(0.12f);
    const qreal border = m_selected ? 1.5 : 1.0;
    QColor separator = colors.color(QPalette::Mid);
    QPainterPath card;
    // Inset by half the pen width, as a stroke lies half outside its path and would be cut off at
    // the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), Radius, Radius);
    painter.fillPath(card, fill);
    painter.setPen(QPen(m_selected ? accent : separator, border));
    painter.drawPath(card);
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), Radius - 3, Radius - 3);
    }

    const QRect area = textRect(width());
    painter.setFont(titleFont());
    painter.setPen(TextStyles::primary(colors));
    QRect titleArea = painter.boundingRect(area, Qt::TextWordWrap, m_title);
    painter.drawText(titleArea, Qt::TextWordWrap, m_title);
    painter.setFont(TextStyles::font(TextStyle::caption1));
    painter.setPen(TextStyles::secondary(colors));
    // QRect::bottom() is the last row inside the rectangle, so + 3 leaves the gap of 2 that
    // heightForWidth counts: a title at 12, 17 high, ends at 28 and the subtitle starts at 31.
    const QRect subtitleArea(area.left(), titleArea.bottom() + 3, area.width(), height() - titleArea.bottom());
    painter.drawText(subtitleArea, Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, m_subtitle);
}

void OptionCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_mark->move(width() - Margin - m_mark->width(), Margin);
}
