#pragma once

#include "WorkspaceModels.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// The order the binder list shows a level in, picked from its sort menu. View
// state only: never stored.
class BinderSortOrder {
public:
    // Scoped, so that the case `title` and the menu title can share a name.
    enum class Case { manual, title, modified, created };

    constexpr BinderSortOrder(Case value) : m_case(value) {}
    // Only the exact raw value ("Manual", "Title", ...) gives an order.
    static std::optional<BinderSortOrder> fromRawValue(QStringView raw);
    // In the order of the sort menu.
    static const QList<BinderSortOrder>& allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The menu title.
    QString title() const;

    // The same items in this order; the input is left alone. Manual keeps
    // binder order; the others are stable, so equal keys keep it too. Only the
    // given level is sorted: a group sorts by its own title and dates.
    QList<BinderItem> sorted(const QList<BinderItem>& items) const;
    // Whether `a` sorts strictly ahead of `b` by this order's key; never
    // under Manual, which has no key.
    bool sortsBefore(const BinderItem& a, const BinderItem& b) const;

    friend bool operator==(BinderSortOrder, BinderSortOrder) = default;

private:
    Case m_case;
};

size_t qHash(BinderSortOrder order, size_t seed = 0);

// The date text of a sheet row: the time ("HH:mm") for a date within today,
// otherwise the locale's short date without a time.
QString rowDateLabel(const QDateTime& date);
