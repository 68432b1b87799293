/*
 * Holds a sheet or a group in one variant and passes shared questions on to whichever it is. The
 * visitors are generic, so both types have to offer the same methods.
 */
#include "BinderItem.h"

#include "GroupRef.h"
#include "SheetRef.h"

BinderItem::BinderItem(SheetPtr sheet) : m_object(std::move(sheet))
{
    // The member is checked because the parameter has been moved from. The accessors dereference
    // it without a test, so null is not allowed.
    Q_ASSERT(std::get<SheetPtr>(m_object));
}

BinderItem::BinderItem(GroupPtr group) : m_object(std::move(group))
{
    Q_ASSERT(std::get<GroupPtr>(m_object));
}

QUuid BinderItem::id() const
{
    return std::visit([](const auto& object) { return object->id(); }, m_object);
}

QString BinderItem::title() const
{
    return std::visit([](const auto& object) { return object->title(); }, m_object);
}

QDateTime BinderItem::creationDate() const
{
    return std::visit([](const auto& object) { return object->creationDate(); }, m_object);
}

QDateTime BinderItem::lastModifiedDate() const
{
    return std::visit([](const auto& object) { return object->lastModifiedDate(); }, m_object);
}

SheetPtr BinderItem::sheet() const
{
    // std::get throws for the kind not held, hence the test first.
    return isSheet() ? std::get<SheetPtr>(m_object) : nullptr;
}

GroupPtr BinderItem::group() const
{
    return isGroup() ? std::get<GroupPtr>(m_object) : nullptr;
}
