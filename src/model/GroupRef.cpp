#include "GroupRef.h"

#include "ModelValues.h"

GroupRef::GroupRef(Fields fields) : m_fields(std::move(fields)) {}

GroupPtr GroupRef::create(Fields fields)
{
    return ModelPtr::adopt(new GroupRef(std::move(fields)));
}

void GroupRef::setTitle(const QString& title)
{
    ModelValues::update(this, m_fields.title, title, &GroupRef::titleChanged);
}

void GroupRef::setIsExpanded(bool isExpanded)
{
    ModelValues::update(this, m_fields.isExpanded, isExpanded, &GroupRef::isExpandedChanged);
}

void GroupRef::setChildren(const QList<BinderItem>& children)
{
    ModelValues::update(this, m_fields.children, children, &GroupRef::childrenChanged);
}

void GroupRef::setSynopsis(const QString& synopsis)
{
    ModelValues::update(this, m_fields.synopsis, synopsis, &GroupRef::synopsisChanged);
}

void GroupRef::setStatus(const std::optional<QString>& status)
{
    ModelValues::update(this, m_fields.status, status, &GroupRef::statusChanged);
}

void GroupRef::setCreationDate(const QDateTime& date)
{
    ModelValues::update(this, m_fields.creationDate, date, &GroupRef::creationDateChanged);
}

void GroupRef::setLastModifiedDate(const QDateTime& date)
{
    ModelValues::update(this, m_fields.lastModifiedDate, date, &GroupRef::lastModifiedDateChanged);
}

void GroupRef::appendChild(const BinderItem& item)
{
    m_fields.children.append(item);
    emit childrenChanged();
}
