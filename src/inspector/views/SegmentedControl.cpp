/*
 * Builds a row of checkable buttons in an exclusive group, so that choosing one releases the
 * other. Button ids are given out in the order of adding and equal the position in m_segments,
 * which lets the group's clicked id serve directly as the index that activated reports.
 */
#include "SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setAccessibleName(accessibleName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
}

QToolButton* SegmentedControl::addSegment(const QString& title, const QIcon& icon, const QString& toolTip)
{
    auto* button = new QToolButton(this);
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
    m_group->addButton(button, int(m_segments.size()));
    m_segments.append(button);
    layout()->addWidget(button);
    return button;
}

int SegmentedControl::currentIndex() const
{
    // The group answers -1 while no segment is checked.
    return m_group->checkedId();
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (QToolButton* button = segment(index))
        button->setChecked(true);
}
