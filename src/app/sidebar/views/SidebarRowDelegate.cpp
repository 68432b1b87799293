/*
 * Draws each sidebar row straight from the roles of its index, with goal data read from the
 * project that the row's id names in the workspace. A row is a section header, a plain caption
 * when it can't be selected, or a full row with symbol, title and trailing marks. Painting and the
 * tooltip both work out where the ring sits, so the two must change together.
 */
#include "SidebarRowDelegate.h"

#include "ProgressRing.h"
#include "ProjectGoals.h"
#include "SidebarModel.h"
#include "SidebarRules.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WorkspaceModels.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int ringSide = 13;
constexpr int rowHeight = 26;
}  // namespace

SidebarRowDelegate::SidebarRowDelegate(Workspace& workspace, QObject* parent)
    : QStyledItemDelegate(parent), m_workspace(workspace)
{
}

// Headers are 30 pixels high and other rows 26; paint uses the extra space to set a header's text
// lower.
QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {option.rect.width(), index.data(SidebarModel::isSectionRole).toBool() ? rowHeight + 4 : rowHeight};
}

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& palette = option.palette;
    const QRect rect = option.rect.adjusted(4, 0, -10, 0);
    // Both early returns below restore the painter themselves, because the view goes on to use it
    // for the next row.
    painter->save();
    if (index.data(SidebarModel::isSectionRole).toBool()) {
        QFont font = TextStyles::font(TextStyle::caption1);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(TextStyles::secondary(palette));
        painter->drawText(rect.adjusted(0, 6, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        painter->restore();
        return;
    }
    if (!(index.flags() & Qt::ItemIsSelectable)) {
        painter->setFont(TextStyles::font(TextStyle::caption1));
        painter->setPen(TextStyles::tertiary(palette));
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        painter->restore();
        return;
    }
    // The panel goes down first, as it would otherwise cover the symbol and the text.
    QStyleOptionViewItem background = option;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = selected ? palette.color(QPalette::HighlightedText) : TextStyles::primary(palette);
    const QVariant color = index.data(SidebarModel::colorRole);
    // A selected row drops its own colour for the highlight's text colour, so the symbol stays
    // readable on the highlight; a row without a colour takes the accent.
    const QColor symbolColor =
        selected ? text : (color.isValid() ? color.value<QColor>() : TextStyles::color(TextTone::accent, palette));
    const QFont font = TextStyles::font(TextStyle::body);
    const int side = QFontMetrics(font).height();
    painter->drawPixmap(QPoint(rect.left(), rect.center().y() - side / 2),
                        SymbolIcons::pixmap(index.data(SidebarModel::symbolRole).toString(), side, symbolColor,
                                            painter->device()->devicePixelRatioF()));
    // The right edge still free. Each mark drawn moves it left, and the title gets what remains:
    // in a row 200 wide starting at 0 it begins at 189, a ring takes 13 + 6 and leaves 170, and
    // with a 16-pixel symbol the title runs 142 pixels from 28.
    int right = rect.right();
    if (const ProjectPtr project = m_workspace.project(index.data(SidebarModel::projectIDRole).toUuid());
        project && SidebarRules::showsGoalRing(*project)) {
        ProgressRingPaint::paint(*painter, QRectF(right - ringSide, rect.center().y() - ringSide / 2.0, ringSide, ringSide),
                                 SidebarRules::goalProgress(*project), SidebarRules::goalTint(*project), 2);
        right -= ringSide + 6;
    }
    // A row without a count reads as 0 and gets no badge.
    if (const int count = index.data(SidebarModel::countRole).toInt(); count > 0) {
        const QFont badge = TextStyles::font(TextStyle::caption1);
        const QString number = QLocale().toString(count);
        const int width = QFontMetrics(badge).horizontalAdvance(number) + 10;
        const QRect pill(right - width, rect.center().y() - 8, width, 16);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        QColor fill = TextStyles::secondary(palette);
        fill.setAlphaF(0.18);
        painter->setBrush(fill);
        // The radius is half the pill's height, which makes its ends round.
        painter->drawRoundedRect(pill, 8, 8);
        painter->setFont(badge);
        painter->setPen(selected ? text : TextStyles::secondary(palette));
        painter->drawText(pill, Qt::AlignCenter, number);
        right -= width + 6;
    }
    painter->setFont(font);
    painter->setPen(text);
    const QRect title(rect.left() + side + 8, rect.top(), right - rect.left() - side - 8, rect.height());
    painter->drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, title.width()));
    painter->restore();
}

bool SidebarRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (const ProjectPtr project = m_workspace.project(index.data(SidebarModel::projectIDRole).toUuid());
        project && SidebarRules::showsGoalRing(*project)) {
        const QRect rect = option.rect.adjusted(4, 0, -10, 0);
        // The same place as the ring in paint, in whole pixels: 13 / 2 gives 6 here and 6.5 there,
        // so this box lies half a pixel lower.
        if (QRect(rect.right() - ringSide, rect.center().y() - ringSide / 2, ringSide, ringSide).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), projectProgressCaption(*project), view);
            return true;
        }
    }
    // Away from the ring, the base class shows the row's ordinary tooltip, if it has one.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
