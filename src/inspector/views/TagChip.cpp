/*
 * Shows one tag as a painted capsule, with a real button on top when it can be removed. Measuring
 * and painting both start from look(), so the size always fits what is drawn. The colour is asked
 * of the workspace each time and not kept.
 */
#include "TagChip.h"

#include "SymbolIcons.h"
#include "TagEditing.h"
#include "TextStyles.h"
#include "Workspace.h"

#include <QPainter>
#include <QToolButton>

#include <cmath>

TagChip::TagChip(const Workspace* workspace, QString name, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_name(std::move(name))
{
    if (m_workspace)
        connect(m_workspace, &Workspace::tagColorsChanged, this, [this] {
            // Gaining or losing a colour adds or drops the dot and its gap, so the width changes
            // along with the paint.
            updateGeometry();
            update();
        });
    if (onRemove) {
        m_remove = new QToolButton(this);
        m_remove->setAutoRaise(true);
        m_remove->setIcon(SymbolIcons::tintedIcon(QStringLiteral("xmark"), TextTone::secondary));
        m_remove->setIconSize(QSize(9, 9));
        m_remove->setToolTip(TagEditing::removeTooltip(m_name));
        m_remove->setAccessibleName(TagEditing::removeTooltip(m_name));
        connect(m_remove, &QToolButton::clicked, this, std::move(onRemove));
    }
}

TagChipPaint::Look TagChip::look() const
{
    return {m_name, TagChipPaint::colorOf(m_workspace, m_name), m_remove != nullptr};
}

QSize TagChip::sizeHint() const
{
    const QSizeF size = TagChipPaint::size(look());
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void TagChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TagChipPaint::paint(painter, rect(), look(), palette());
}

void TagChip::resizeEvent(QResizeEvent*)
{
    if (!m_remove)
        return;
    const int side = int(TagChipPaint::removeButtonWidth());
    // The 9 repeats the side padding of a removable chip in TagChipPaint: at width 100 and side 14
    // the button starts at 77.
    m_remove->setGeometry(width() - 9 - side, (height() - side) / 2, side, side);
}
