#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class QMimeData;

// What a dragged binder item is.
enum class BinderItemKind { sheet, group };

// The one record a drag of sheets or groups carries inside the main window:
// identifiers only, resolved against the live model by whoever takes the drop.
struct BinderDragItem {
    BinderItemKind kind = BinderItemKind::sheet;
    QUuid id;
    // The further items of a multi-item drag, in the source's order. Only the
    // outermost record fills it; readers never look at an entry's own.
    std::optional<std::vector<BinderDragItem>> others;

    bool operator==(const BinderDragItem&) const = default;

    // The type the payload travels under; no other representation is offered.
    static const QString mimeType;

    // Compact JSON with "kind", "id" (upper-case UUID) and, only when present,
    // "others".
    QByteArray toJson() const;
    // The whole payload, or nothing when any part of it breaks the form.
    static std::optional<BinderDragItem> fromJson(const QByteArray& json);

    // Drag data holding just this payload.
    QMimeData* toMimeData() const;
    // The payload of a drop, or nothing when it carries none that decodes.
    static std::optional<BinderDragItem> fromMimeData(const QMimeData& mime);
    // A drop that carries a binder payload and no files: files dragged in from
    // the file manager are never taken for binder items.
    static bool carriesOnlyBinderItems(const QMimeData& mime);
};

// One dragged item of a flattened payload.
struct DraggedItem {
    BinderItemKind kind = BinderItemKind::sheet;
    QUuid id;

    bool operator==(const DraggedItem&) const = default;
};

namespace BinderDrag {

// The payload of a drag of several cards: the first card, with every other
// one (possibly none) in "others". Nothing for an empty list.
std::optional<BinderDragItem> forCards(const QList<DraggedItem>& cards);

// Every item the payloads stand for, in order: each payload's own, then its
// "others". Not de-duplicated.
QList<DraggedItem> flatten(const QList<BinderDragItem>& payloads);

}  // namespace BinderDrag
