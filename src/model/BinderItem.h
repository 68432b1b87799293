#pragma once

#include "ModelPtr.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <functional>
#include <variant>

// One node of a binder tree: a sheet or a group. It holds a reference, so
// copies share the object. Identified, compared and hashed by the id of the
// object it holds and nothing else (a sheet and a group with one id are equal).
class BinderItem {
public:
    explicit BinderItem(SheetPtr sheet);
    explicit BinderItem(GroupPtr group);

    QUuid id() const;
    // The title and dates of the sheet or group held.
    QString title() const;
    QDateTime creationDate() const;
    QDateTime lastModifiedDate() const;
    bool isSheet() const { return std::holds_alternative<SheetPtr>(m_object); }
    bool isGroup() const { return std::holds_alternative<GroupPtr>(m_object); }
    // The held object, or null for the other kind.
    SheetPtr sheet() const;
    GroupPtr group() const;

    bool operator==(const BinderItem& other) const { return id() == other.id(); }

private:
    std::variant<SheetPtr, GroupPtr> m_object;
};

inline size_t qHash(const BinderItem& item, size_t seed = 0)
{
    return qHash(item.id(), seed);
}

template <>
struct std::hash<BinderItem> {
    size_t operator()(const BinderItem& item) const noexcept { return qHash(item); }
};
