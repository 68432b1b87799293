#pragma once

#include "ModelPtr.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>

class Workspace;

// Paints every row of the binder list without a widget per row: sheet rows
// (preview heading, marks, date, second line, status badge and tag chips),
// group rows, trash rows and the caption of an empty list. Tooltips name
// each mark; a click on the notes mark opens the sheet's notes.
class BinderRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Mode { sheets, trash };
    // The sheet and project a row shows (null for a group or placeholder row).
    using RowLookup = std::function<std::pair<SheetPtr, ProjectPtr>(const QModelIndex&)>;

    BinderRowDelegate(const Workspace* workspace, RowLookup lookup, QObject* parent = nullptr);

    void setMode(Mode mode) { m_mode = mode; }
    void setOpenNotes(std::function<void(const SheetPtr&)> openNotes) { m_openNotes = std::move(openNotes); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Sizes the row as its paint would, reading its preview; whether its
    // height changed.
    bool measure(const QModelIndex& index) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    // A painted row turned out taller or shorter than it was sized.
    void rowHeightChanged(const QPersistentModelIndex& row);

private:
    void noteSecondLine(const QModelIndex& index, const QUuid& id, bool hasSecondLine) const;
    void paintSheet(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                    const SheetPtr& sheet, const ProjectPtr& project) const;
    void paintIconRow(QPainter& painter, const QStyleOptionViewItem& option, const QString& symbol,
                      const QString& text, bool secondary) const;
    void paintPlaceholder(QPainter& painter, const QStyleOptionViewItem& option, const QString& text) const;

    const Workspace* m_workspace;
    RowLookup m_lookup;
    Mode m_mode = Mode::sheets;
    std::function<void(const SheetPtr&)> m_openNotes;
    mutable QHash<QUuid, bool> m_hasSecondLine;
};
