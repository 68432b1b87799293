/*
 * Builds a row of checkable buttons in an exclusive group, so checking one unchecks the last. A
 * button's group id is also its place in the segment list, which lets the checked id serve as the
 * current index. Clicks travel from the group to activated(); a choice set by code changes the
 * check silently.
 */
#include "SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace {

// The symbol in one colour, for the chosen segment.
QIcon inOneColor(const QIcon& icon, const QSize& size, const QColor& color, qreal ratio)
{
    QPixmap pixmap = icon.pixmap(size, ratio);
    QPainter painter(&pixmap);
    // SourceIn keeps the symbol's own alpha and replaces its colour, so soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return QIcon(pixmap);
}

// A segment; the chosen one is filled with the palette's accent and shows
// its title and symbol in the highlighted text colour, so the choice is as
// plain in dark as in light.
class Segment final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!isChecked()) {
            QToolButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Active even while the window is not, so the choice keeps its full accent in a background
        // window.
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor ink = palette().color(group, QPalette::HighlightedText);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(group, QPalette::Highlight));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        option.rect = rect().adjusted(frame, frame, -frame, -frame);
        // Without these flags the style draws the label as at rest, with no shift for a pressed or
        // checked button.
        option.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver);
        option.palette.setColor(QPalette::ButtonText, ink);
        if (!option.icon.isNull())
            option.icon = inOneColor(option.icon, option.iconSize, ink, devicePixelRatioF());
        painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    }
};

}  // namespace

SegmentedControl::SegmentedControl(const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setAccessibleName(accessibleName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    // idClicked comes from clicks alone, not from setChecked(); a click on the segment already
    // chosen announces it again.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
}

QToolButton* SegmentedControl::addSegment(const QString& title, const QIcon& icon, const QString& toolTip)
{
    auto* button = new Segment(this);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (icon.isNull()) {
        button->setText(title);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAccessibleName(title);
    }
    button->setToolTip(toolTip);
    // Taken before the append, so the id equals the coming index: 0 for the first segment.
    m_group->addButton(button, int(m_segments.size()));
    m_segments.append(button);
    layout()->addWidget(button);
    return button;
}

int SegmentedControl::currentIndex() const
{
    // -1 while no segment is checked, as before the first choice.
    return m_group->checkedId();
}

void SegmentedControl::setCurrentIndex(int index)
{
    // An index out of range yields null and leaves the choice as it was.
    if (QToolButton* button = segment(index))
        button->setChecked(true);
}
