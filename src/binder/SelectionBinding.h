#pragma once

#include <QSet>
#include <QUuid>

#include <functional>

// A view's live selection of sheet ids, read and written through the view
// that owns it.
struct SelectionBinding {
    std::function<QSet<QUuid>()> get;
    std::function<void(const QSet<QUuid>&)> set;

    QSet<QUuid> value() const { return get ? get() : QSet<QUuid>(); }
    void assign(const QSet<QUuid>& ids) const
    {
        if (set)
            set(ids);
    }
};
