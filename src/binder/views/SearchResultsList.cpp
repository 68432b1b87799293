/*
 * Lists search hits, or a single placeholder row when there are none. The model holds the hits;
 * the delegate reads a row's hit from it directly to paint, while item roles carry just the sheet
 * id, the placeholder flag and its text. The view turns user selections into sets of sheet ids
 * and, the other way, sheet ids into selected rows. A shared flag silences the outgoing signal
 * while the program itself changes hits or selection. Row height, painting and the tooltip area
 * are computed separately from the same paddings and fonts, so they have to change together.
 */
#include "SearchResultsList.h"

#include "BinderItemModels.h"
#include "SheetRowContent.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WorkspaceModels.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <optional>

class SearchHitModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setHits(const SearchHits& hits)
    {
        // A reset makes attached views drop their selection and current row, so a selection has to
        // be set again after new hits arrive.
        beginResetModel();
        m_hits = hits;
        endResetModel();
    }
    const SearchHits& hits() const { return m_hits; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat, so a valid parent has no children. Five hits give 5 rows, and no hits
        // give max(0, 1) = 1, the placeholder.
        return parent.isValid() ? 0 : int(std::max<qsizetype>(m_hits.size(), 1));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // This has to come before any lookup by row: with no hits, row 0 still exists but has
        // nothing behind it in m_hits.
        if (m_hits.isEmpty()) {
            if (role == Qt::DisplayRole)
                return QCoreApplication::translate("SearchResultsList", "No matches");
            if (role == BinderRoles::isPlaceholder)
                return true;
            return {};
        }
        if (role == BinderRoles::itemID)
            return m_hits.at(index.row()).sheet->id();
        if (role == BinderRoles::isPlaceholder)
            return false;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        return m_hits.isEmpty() ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    SearchHits m_hits;
};

namespace {

constexpr int padX = 10;
constexpr int padY = 4;

class SearchHitDelegate final : public QStyledItemDelegate {
public:
    SearchHitDelegate(SearchHitModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    // With a body height of 17, a caption2 height of 13 and a caption1 spacing of 15, a hit needs
    // 8 + 17 + 2 + 13 + 2 + 30 = 72 pixels and the placeholder 17 + 8 = 25.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Heights& heights = textHeights();
        if (index.data(BinderRoles::isPlaceholder).toBool())
            return {option.rect.width(), heights.body + 2 * padY};
        // Every hit has room for a snippet, so that the list measures one
        // row for all of them.
        return {option.rect.width(), 2 * padY + heights.body + 2 + heights.caption2 + 2 + 2 * heights.caption1Spacing};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QPalette& palette = option.palette;
        const QRect inner = option.rect.adjusted(padX, padY, -padX, -padY);
        // The placeholder has no hit to fetch, so it is finished here, with its own restore to
        // balance the save above.
        if (index.data(BinderRoles::isPlaceholder).toBool()) {
            painter->setFont(TextStyles::font(TextStyle::caption1));
            painter->setPen(TextStyles::tertiary(palette));
            painter->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
            painter->restore();
            return;
        }
        // The style draws just the row's panel, selection included; icon and texts are painted on
        // top by hand.
        QStyleOptionViewItem background = option;
        QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
        const bool selected = option.state & QStyle::State_Selected;
        const QColor highlighted = palette.color(QPalette::HighlightedText);
        const SearchHit shown = hit(index);
        const QFont body = TextStyles::font(TextStyle::body);
        // The icon is a square as high as the title line. With a side of 17 the title starts 17 +
        // 6 = 23 pixels right of the inner edge.
        const int side = QFontMetrics(body).height();
        int y = inner.top();
        painter->drawPixmap(QPoint(inner.left(), y),
                            SymbolIcons::pixmap(QStringLiteral("doc.text"), side,
                                                selected ? highlighted : TextStyles::accent(palette),
                                                painter->device()->devicePixelRatioF()));
        painter->setFont(body);
        painter->setPen(selected ? highlighted : TextStyles::primary(palette));
        painter->drawText(QRect(inner.left() + side + 6, y, inner.width() - side - 6, side), Qt::AlignVCenter,
                          listedTitle(shown.sheet->title()));
        y += side + 2;
        // Without a snippet the project's name moves up to this place, while the row keeps its
        // full height.
        if (!shown.snippet.isEmpty()) {
            const QFont caption = TextStyles::font(TextStyle::caption1);
            const QFontMetrics metrics(caption);
            int x = inner.left();
            if (shown.inNotes) {
                painter->drawPixmap(QPoint(x, y), SymbolIcons::pixmap(QStringLiteral("note.text"), metrics.height(),
                                                                      selected ? highlighted : TextStyles::secondary(palette),
                                                                      painter->device()->devicePixelRatioF()));
                x += metrics.height() + 3;
            }
            painter->setFont(caption);
            painter->setPen(selected ? highlighted : TextStyles::secondary(palette));
            // Laid out line by line, the second line's descenders reach past
            // twice the line spacing: the gap above the project's name is theirs.
            const QRect snippetRect(x, y, inner.right() - x, 2 * metrics.lineSpacing() + 2);
            // The text is cut to two line widths less 20 pixels, leaving some slack for the space
            // word wrap wastes at the end of the first line: a rectangle 200 wide admits 380
            // pixels of text.
            painter->drawText(snippetRect, Qt::TextWordWrap | Qt::AlignTop,
                              metrics.elidedText(shown.snippet, Qt::ElideRight, snippetRect.width() * 2 - 20));
            // In the 72 pixel example the name now starts at 4 + 19 + 32 = 55, which leaves
            // exactly its 13 pixels above the bottom padding.
            y += 2 * metrics.lineSpacing() + 2;
        }
        painter->setFont(TextStyles::font(TextStyle::caption2));
        painter->setPen(selected ? highlighted : TextStyles::tertiary(palette));
        // Down to the inner edge itself: a rectangle's bottom is its last row.
        painter->drawText(QRect(QPoint(inner.left(), y), inner.bottomRight()), Qt::AlignTop | Qt::AlignLeft,
                          shown.project->title());
        painter->restore();
    }

    // Gives the notes mark its own tooltip by working out again the square in which paint() put
    // it; elsewhere the base class decides.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // The placeholder test comes first because hit() must not be called when the list of hits
        // is empty.
        if (!index.data(BinderRoles::isPlaceholder).toBool() && hit(index).inNotes && !hit(index).snippet.isEmpty()) {
            const int top = option.rect.top() + padY + QFontMetrics(TextStyles::font(TextStyle::body)).height() + 2;
            const int side = QFontMetrics(TextStyles::font(TextStyle::caption1)).height();
            if (QRect(option.rect.left() + padX, top, side, side).contains(event->pos())) {
                QToolTip::showText(event->globalPos(),
                                   QCoreApplication::translate("SearchResultsList", "Found in the sheet's notes"), view);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    // The heights of the row's lines, measured again only when the
    // application's font changes.
    struct Heights {
        // The application font the heights were measured with, which serves as the cache's key.
        QFont base;
        int body = 0;
        int caption2 = 0;
        int caption1Spacing = 0;
    };

    // Called for size hints, which are const, hence the mutable cache. The first call finds it
    // empty and measures; later calls compare fonts and nothing more.
    const Heights& textHeights() const
    {
        const QFont base = QApplication::font();
        if (!m_heights || m_heights->base != base)
            m_heights = Heights{.base = base,
                                .body = QFontMetrics(TextStyles::font(TextStyle::body, base)).height(),
                                .caption2 = QFontMetrics(TextStyles::font(TextStyle::caption2, base)).height(),
                                .caption1Spacing =
                                    QFontMetrics(TextStyles::font(TextStyle::caption1, base)).lineSpacing()};
        return *m_heights;
    }

    // Returns a copy, so it outlives a change of hits. The index must belong to a real hit, never
    // to the placeholder.
    SearchHit hit(const QModelIndex& index) const { return m_model->hits().at(index.row()); }

    SearchHitModel* m_model;
    mutable std::optional<Heights> m_heights;
};

}  // namespace

SearchResultsList::SearchResultsList(QWidget* parent) : QListView(parent), m_model(new SearchHitModel(this))
{
    setModel(m_model);
    setItemDelegate(new SearchHitDelegate(m_model, this));
    // Thousands of hits come at a key: the first row's size stands for all.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    // The connection belongs to the selection model that setModel() installed, so it has to be
    // made after that call.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing)
            return;
        // The whole selection is collected, not just the change, and clearing it emits an empty
        // set.
        QSet<QUuid> ids;
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            ids.insert(index.data(BinderRoles::itemID).toUuid());
        emit selectedSheetIDsChanged(ids);
    });
}

// The reset discards the selection without reporting that to the window as a choice of the user's.
void SearchResultsList::setHits(const SearchHits& hits)
{
    m_syncing = true;
    m_model->setHits(hits);
    m_syncing = false;
}

SearchHits SearchResultsList::hits() const
{
    return m_model->hits();
}

// Replaces the selection without emitting selectedSheetIDsChanged. If no row matches, the
// selection is cleared and nothing scrolls.
void SearchResultsList::setSelectedSheetIDs(const QSet<QUuid>& ids, Reveal reveal)
{
    m_syncing = true;
    QItemSelection selection;
    QModelIndex first;
    for (const qsizetype row : m_model->hits().rowsOf(ids)) {
        const QModelIndex index = m_model->index(int(row));
        selection.select(index, index);
        // Keeps the topmost match, whatever order the rows come in.
        if (!first.isValid() || index.row() < first.row())
            first = index;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // A current row that is itself among the selected ones stays current: with rows 3 and 7
    // selected and 7 current, the keys go on from 7, though revealing scrolls to 3.
    if (first.isValid() && !selectionModel()->isSelected(currentIndex())) {
        // A new current row scrolls itself into view unless told not to.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(reveal == Reveal::yes);
        // NoUpdate moves the current row alone and leaves the selection just made as it is.
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        setAutoScroll(scrolls);
    }
    // Needed as well as the automatic scrolling, since the current row may not have changed at
    // all.
    if (first.isValid() && reveal == Reveal::yes)
        scrollTo(first);
    m_syncing = false;
}
