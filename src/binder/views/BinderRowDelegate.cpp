/*
 * Paints, measures and handles the mouse for the rows of a binder list: sheets, groups, trashed
 * sheets and placeholders. The lookup turns an index into its sheet and project, and one row
 * layout serves painting, tooltips and clicks. A sheet row's height depends on whether its preview
 * has a second line, which sizeHint() takes from the answers remembered in m_hasSecondLine.
 * Painting and measure() fill these in, and when painting learns something new it queues
 * rowHeightChanged so the view can ask again.
 */
#include "BinderRowDelegate.h"

#include "BinderItemModels.h"
#include "SheetNotes.h"
#include "SheetRowContent.h"
#include "SheetRowLayout.h"
#include "StatusLook.h"
#include "StatusPaint.h"
#include "SymbolIcons.h"
#include "TagChipPaint.h"
#include "TextStyles.h"
#include "WorkspaceModels.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace {

constexpr qreal rowPadX = 10;
// Also the fallback height for an index whose sheet or project can't be found.
constexpr qreal iconRowHeight = 26;

QColor markColor(SheetRowLayout::Mark::Kind kind, const QPalette& palette)
{
    // Has no default case, so compilers can warn when a new kind is added without a colour here.
    switch (kind) {
    case SheetRowLayout::Mark::Kind::missing:
        return QColor(0xed, 0x5b, 0x00);
    case SheetRowLayout::Mark::Kind::favorite:
        return QColor(0xe5, 0xa5, 0x0a);
    case SheetRowLayout::Mark::Kind::notes:
    case SheetRowLayout::Mark::Kind::reference:
        return TextStyles::secondary(palette);
    }
    return TextStyles::secondary(palette);
}

QString markSymbol(SheetRowLayout::Mark::Kind kind)
{
    switch (kind) {
    case SheetRowLayout::Mark::Kind::missing:
        return QStringLiteral("exclamationmark.triangle.fill");
    case SheetRowLayout::Mark::Kind::notes:
        return QStringLiteral("note.text");
    case SheetRowLayout::Mark::Kind::reference:
        return QStringLiteral("bookmark.fill");
    case SheetRowLayout::Mark::Kind::favorite:
        return QStringLiteral("star.fill");
    }
    return {};
}

// Up to `lines` lines of wrapped text, the last one elided.
void drawWrapped(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, int lines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal y = rect.top();
    const QFontMetricsF metrics(font);
    for (int i = 0; i < lines; ++i) {
        // The line is invalid once the text is used up, so a short text ends the loop early.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        // Text left over after the last allowed line calls for an ellipsis. With 120 characters
        // and two lines, a second line from 50 with length 45 ends at 95, which is less than 120,
        // so it is elided; one that ends at 120 is drawn as it is.
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size()) {
            // Takes everything from the line's start on, because the wrapped piece alone already
            // fits the width and would get no ellipsis.
            const QString rest = text.mid(line.textStart());
            painter.drawText(QPointF(rect.left(), y + metrics.ascent()),
                             metrics.elidedText(rest, Qt::ElideRight, rect.width()));
            break;
        }
        // drawText() puts the baseline at the given point, so the ascent is added to the line's
        // top.
        painter.drawText(QPointF(rect.left(), y + metrics.ascent()), text.mid(line.textStart(), line.textLength()));
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

// The rectangle a row paints in, the mark layout measured against it.
SheetRowLayout layoutFor(const QStyleOptionViewItem& option, const SheetRowContent& content)
{
    return SheetRowLayout::of(QRectF(option.rect), content);
}

}  // namespace

BinderRowDelegate::BinderRowDelegate(const Workspace* workspace, RowLookup lookup, QObject* parent)
    : QStyledItemDelegate(parent), m_workspace(workspace), m_lookup(std::move(lookup))
{
}

void BinderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(BinderRoles::isPlaceholder).toBool()) {
        paintPlaceholder(*painter, option, index.data(Qt::DisplayRole).toString());
        return;
    }
    // A copy is filled from the index and stripped of text and icon, so the style draws only the
    // item's background. The helpers below draw the contents from the untouched option.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    // A group needs no sheet, so it is handled before the lookup.
    if (index.data(BinderRoles::isGroup).toBool()) {
        paintIconRow(*painter, option, QStringLiteral("folder"), index.data(Qt::DisplayRole).toString(), false);
        return;
    }
    const auto [sheet, project] = m_lookup(index);
    // The background is already drawn, so a row without a sheet or project stays blank.
    if (!sheet || !project)
        return;
    if (m_mode == Mode::trash)
        paintIconRow(*painter, option, QStringLiteral("doc.text"), listedTitle(sheet->title()), true);
    else
        paintSheet(*painter, option, index, sheet, project);
}

void BinderRowDelegate::paintSheet(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                   const SheetPtr& sheet, const ProjectPtr& project) const
{
    const SheetRowContent content = SheetRowContent::of(*sheet, *project);
    // This is how sizeHint() learns of the second line. The layout below still uses the row's
    // present rectangle; a new height shows only in a later paint.
    noteSecondLine(index, sheet->id(), !content.secondLine.isEmpty());
    const SheetRowLayout layout = layoutFor(option, content);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QColor primary = selected ? palette.color(QPalette::HighlightedText) : TextStyles::primary(palette);
    const QColor secondary = selected ? palette.color(QPalette::HighlightedText) : TextStyles::secondary(palette);

    painter.save();
    painter.setFont(SheetRowFonts::heading());
    painter.setPen(content.headingIsPlaceholder ? secondary : primary);
    painter.drawText(layout.heading, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(SheetRowFonts::heading())
                         .elidedText(content.heading, Qt::ElideRight, layout.heading.width()));
    for (const SheetRowLayout::Mark& mark : layout.marks) {
        const QColor color = selected ? palette.color(QPalette::HighlightedText) : markColor(mark.kind, palette);
        const QPixmap pixmap = SymbolIcons::pixmap(markSymbol(mark.kind), int(mark.rect.height()), color,
                                                   painter.device()->devicePixelRatioF());
        painter.drawPixmap(mark.rect.topLeft(), pixmap);
    }
    painter.setFont(SheetRowFonts::date());
    painter.setPen(secondary);
    painter.drawText(layout.date, Qt::AlignVCenter | Qt::AlignRight, content.dateLabel);

    if (!layout.secondLine.isEmpty()) {
        painter.setPen(secondary);
        drawWrapped(painter, layout.secondLine, content.secondLine, SheetRowFonts::secondLine(), 2);
    }
    if (!layout.statusLine.isEmpty()) {
        // The running left edge of the line: the badge and each chip move it by their own width
        // plus a gap of 4. A badge 60 wide at x = 10 puts the first chip at 74.
        qreal x = layout.statusLine.left();
        const qreal centre = layout.statusLine.center().y();
        if (content.status) {
            const StatusLook look = StatusLook::of(*content.status, *project);
            const QSizeF size = StatusPaint::badgeSize(look);
            StatusPaint::badge(painter, QPointF(x, centre - size.height() / 2), look, palette, selected);
            x += size.width() + 4;
        }
        for (const QString& tag : content.tags) {
            const TagChipPaint::Look look{tag, TagChipPaint::colorOf(m_workspace, tag), false};
            const QSizeF size = TagChipPaint::size(look);
            // With the right edge at 200, a chip 60 wide at x = 150 would end at 210, so it and
            // the chips after it are left out.
            if (x + size.width() > layout.statusLine.right())
                break;
            TagChipPaint::paint(painter, QRectF(QPointF(x, centre - size.height() / 2), size), look, palette, selected);
            x += size.width() + 4;
        }
        if (content.moreTags > 0) {
            painter.setFont(TextStyles::font(TextStyle::caption2));
            painter.setPen(secondary);
            painter.drawText(QRectF(x, layout.statusLine.top(), layout.statusLine.right() - x, layout.statusLine.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, content.moreTagsText());
        }
    }
    painter.restore();
}

// Serves both group and trash rows. With secondary set, icon and text are both muted; without it,
// an unselected row has an accent icon beside primary text. Selection overrides both.
void BinderRowDelegate::paintIconRow(QPainter& painter, const QStyleOptionViewItem& option, const QString& symbol,
                                     const QString& text, bool secondary) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QColor color = selected ? option.palette.color(QPalette::HighlightedText)
                                  : (secondary ? TextStyles::secondary(option.palette) : TextStyles::primary(option.palette));
    const QFont font = TextStyles::font(TextStyle::body);
    // The symbol is as high as a line of text, so it grows with the body font.
    const int side = int(QFontMetricsF(font).height());
    const QRect rect = option.rect.adjusted(int(rowPadX), 0, -int(rowPadX), 0);
    painter.save();
    painter.drawPixmap(QPoint(rect.left(), rect.center().y() - side / 2),
                       SymbolIcons::pixmap(symbol, side,
                                           secondary || selected ? color : TextStyles::color(TextTone::accent, option.palette),
                                           painter.device()->devicePixelRatioF()));
    painter.setFont(font);
    painter.setPen(color);
    // Leaves a gap of 6 after the square symbol: with a side of 16, the text starts 22 from the
    // padded left edge.
    const QRect textRect = rect.adjusted(side + 6, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    painter.restore();
}

// Uses the same side padding as the icon rows, so its text starts level with their icons.
void BinderRowDelegate::paintPlaceholder(QPainter& painter, const QStyleOptionViewItem& option, const QString& text) const
{
    painter.save();
    painter.setFont(TextStyles::font(TextStyle::caption1));
    painter.setPen(TextStyles::tertiary(option.palette));
    painter.drawText(option.rect.adjusted(int(rowPadX), 0, -int(rowPadX), 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}

QSize BinderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A rectangle without a width falls back to 200. The heights below don't depend on this width.
    const int width = option.rect.width() > 0 ? option.rect.width() : 200;
    // These rows have a fixed height and return before any lookup.
    if (index.data(BinderRoles::isPlaceholder).toBool() || index.data(BinderRoles::isGroup).toBool()
        || m_mode == Mode::trash)
        return {width, int(iconRowHeight)};
    const auto [sheet, project] = m_lookup(index);
    if (!sheet || !project)
        return {width, int(iconRowHeight)};
    // Sizing reads no file: the second line counts once a paint has seen it.
    SheetRowContent content = SheetRowContent::withoutPreview(*sheet, *project);
    // value() gives false for an id not seen yet, so such a sheet is first sized without a second
    // line. The space only makes the field non-empty and is never drawn.
    if (m_hasSecondLine.value(sheet->id()))
        content.secondLine = QStringLiteral(" ");
    // Rounded up so that the row is never lower than its content: 50.2 becomes 51.
    return {width, int(std::ceil(SheetRowLayout::height(content)))};
}

// Reads the preview now instead of waiting for a paint. The result says whether the height that
// sizeHint() gave has become wrong; no signal is emitted, so acting on it is up to the caller.
bool BinderRowDelegate::measure(const QModelIndex& index) const
{
    if (m_mode == Mode::trash || index.data(BinderRoles::isPlaceholder).toBool()
        || index.data(BinderRoles::isGroup).toBool())
        return false;
    const auto [sheet, project] = m_lookup(index);
    if (!sheet || !project)
        return false;
    const bool hasSecondLine = !SheetRowContent::of(*sheet, *project).secondLine.isEmpty();
    // An unknown id counts as having no second line, just as in sizeHint(). A first look that
    // finds none therefore returns false, and one that finds a second line returns true.
    if (m_hasSecondLine.value(sheet->id()) == hasSecondLine) {
        // Stored even though the answer is the same, because the id may have been unknown. The
        // next paint then finds it and queues no signal.
        m_hasSecondLine.insert(sheet->id(), hasSecondLine);
        return false;
    }
    m_hasSecondLine.insert(sheet->id(), hasSecondLine);
    return true;
}

void BinderRowDelegate::noteSecondLine(const QModelIndex& index, const QUuid& id, bool hasSecondLine) const
{
    const auto known = m_hasSecondLine.constFind(id);
    // Here an unknown id counts as news, unlike in measure(), so a sheet's first paint queues the
    // signal unless measure() has already stored the same answer.
    if (known != m_hasSecondLine.cend() && *known == hasSecondLine)
        return;
    // Stored before the signal is queued, so sizeHint() has the new answer when the view asks, and
    // a repaint in between doesn't queue a second signal.
    m_hasSecondLine.insert(id, hasSecondLine);
    // The row's height changes: ask the view again, after this paint, for
    // this row alone (a layout of the whole list per page would make long
    // lists scroll slowly).
    auto* self = const_cast<BinderRowDelegate*>(this);
    // The persistent index follows its row if the model changes before delivery and turns invalid
    // if the row is removed. With the delegate as context object, the call is dropped if the
    // delegate is destroyed first.
    QMetaObject::invokeMethod(
        self, [self, row = QPersistentModelIndex(index)] { emit self->rowHeightChanged(row); }, Qt::QueuedConnection);
}

bool BinderRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    const auto [sheet, project] = m_lookup(index);
    if (sheet && project && m_mode == Mode::sheets && !index.data(BinderRoles::isGroup).toBool()) {
        const SheetRowContent content = SheetRowContent::of(*sheet, *project);
        // Hit-tested on a layout made the same way as for painting, so the tooltip belongs to the
        // mark drawn under the pointer.
        if (const SheetRowLayout::Mark* mark = layoutFor(option, content).markAt(event->pos())) {
            QString tip;
            if (mark->kind == SheetRowLayout::Mark::Kind::missing)
                tip = missingFileTooltip();
            else if (mark->kind == SheetRowLayout::Mark::Kind::notes)
                tip = notesPreview(*sheet, *project, 3, 200);
            // Favorite and reference marks, and notes with an empty preview, leave the tip empty
            // and fall through to the base class.
            if (!tip.isEmpty()) {
                QToolTip::showText(event->globalPos(), tip, view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool BinderRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // These cheap tests come first, so that presses and moves don't build the row's content.
    if (event->type() == QEvent::MouseButtonRelease && m_openNotes && m_mode == Mode::sheets) {
        const auto [sheet, project] = m_lookup(index);
        if (sheet && project) {
            // The type check above makes this cast valid, as a button release arrives as a
            // QMouseEvent.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const SheetRowLayout layout = layoutFor(option, SheetRowContent::of(*sheet, *project));
            if (const SheetRowLayout::Mark* mark = layout.markAt(mouse->position());
                mark && mark->kind == SheetRowLayout::Mark::Kind::notes) {
                m_openNotes(sheet);
                // Reports the release as handled, so the base class doesn't act on it as well.
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
