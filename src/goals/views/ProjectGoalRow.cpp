/*
 * Shows one project row with widgets that are created once and refilled. setRow stores a copy of
 * the row and calls refresh, which writes every label, colour and visibility from that copy. A
 * palette change runs the same refresh, so the stored row is the only source for what is shown.
 */
#include "ProjectGoalRow.h"

#include "GoalProgressBar.h"
#include "ProjectColor.h"
#include "StatusPaint.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ProjectGoalRow::ProjectGoalRow(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
    , m_value(new QLabel(this))
    , m_bar(new GoalProgressBar(this))
    , m_deadlineRow(new QWidget(this))
    , m_deadline(new QLabel(m_deadlineRow))
    , m_pace(new QLabel(m_deadlineRow))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    // Plain text keeps a title that contains markup from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    // Ignoring the title's width hint lets it shrink, so a long title can't widen the row; the
    // stretch of 1 gives it the space the icon and value leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_icon);
    top->addWidget(m_title, 1);
    top->addWidget(m_value);
    layout->addLayout(top);
    layout->addWidget(m_bar);
    auto* deadline = new QHBoxLayout(m_deadlineRow);
    deadline->setContentsMargins(0, 0, 0, 0);
    deadline->addWidget(m_deadline);
    deadline->addStretch();
    deadline->addWidget(m_pace);
    for (QLabel* label : {m_deadline, m_pace})
        TextStyles::apply(label, TextStyle::caption1);
    layout->addWidget(m_deadlineRow);
}

void ProjectGoalRow::setRow(const WritingStatistics::ProjectRow& row)
{
    m_row = row;
    refresh();
}

// The icon's pixmap and the text colours are computed values, so they are worked out again when
// the palette changes.
void ProjectGoalRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// Sets everything each time, including what is hidden, so a widget reused for another project
// keeps nothing of the previous one.
void ProjectGoalRow::refresh()
{
    const QColor color = ProjectColor::colorForKey(m_row.colorName);
    m_icon->setPixmap(SymbolIcons::pixmap(m_row.iconName, 16, color, devicePixelRatioF()));
    m_title->setText(m_row.title);
    m_value->setText(m_row.valueText);
    m_bar->setProgress(m_row.fraction, m_row.reached ? StatusPaint::finishedColor() : color);
    m_deadlineRow->setVisible(m_row.hasDeadline);
    m_deadline->setText(m_row.deadlineText);
    m_pace->setText(m_row.paceText);
    m_pace->setVisible(!m_row.paceText.isEmpty());
    // Overdue colours both the deadline and the pace; the bar's tint depends only on whether the
    // goal is reached.
    const QColor style = m_row.overdue ? ProjectColor::colorForKey(QStringLiteral("red")) : TextStyles::secondary(palette());
    for (QLabel* label : {m_deadline, m_pace})
        TextStyles::setTextColor(label, style);
}
