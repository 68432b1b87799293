/*
 * Creates groups and changes their values. Each setter hands its field and signal to one helper,
 * which takes a new revision stamp, stores the value and emits the signal if the value differs.
 * appendChild changes the list in place, so it stamps and emits by itself.
 */
#include "GroupRef.h"

#include "ModelRevision.h"
#include "ModelValues.h"

GroupRef::GroupRef(Fields fields) : m_fields(std::move(fields)), m_revision(ModelRevision::next()) {}

// A value is stored even when it announces nothing (another spelling of the
// same text, the same children as other objects), so the stamp moves on
// every call.
template <typename T>
void GroupRef::update(T& stored, const T& value, void (GroupRef::*changed)())
{
    // Taken before the signal goes out, so a slot that reads revision() already sees the new
    // stamp.
    m_revision = ModelRevision::next();
    ModelValues::update(this, stored, value, changed);
}

GroupPtr GroupRef::create(Fields fields)
{
    // The constructor is private, so groups are made here; adopt also settles which thread the
    // group lives and is deleted on.
    return ModelPtr::adopt(new GroupRef(std::move(fields)));
}

void GroupRef::setTitle(const QString& title)
{
    update(m_fields.title, title, &GroupRef::titleChanged);
}

void GroupRef::setIsExpanded(bool isExpanded)
{
    update(m_fields.isExpanded, isExpanded, &GroupRef::isExpandedChanged);
}

void GroupRef::setChildren(const QList<BinderItem>& children)
{
    update(m_fields.children, children, &GroupRef::childrenChanged);
}

void GroupRef::setSynopsis(const QString& synopsis)
{
    update(m_fields.synopsis, synopsis, &GroupRef::synopsisChanged);
}

void GroupRef::setStatus(const std::optional<QString>& status)
{
    update(m_fields.status, status, &GroupRef::statusChanged);
}

void GroupRef::setCreationDate(const QDateTime& date)
{
    update(m_fields.creationDate, date, &GroupRef::creationDateChanged);
}

void GroupRef::setLastModifiedDate(const QDateTime& date)
{
    update(m_fields.lastModifiedDate, date, &GroupRef::lastModifiedDateChanged);
}

void GroupRef::appendChild(const BinderItem& item)
{
    m_fields.children.append(item);
    m_revision = ModelRevision::next();
    emit childrenChanged();
}
