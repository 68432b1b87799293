#pragma once

#include "BinderItem.h"
#include "ModelPtr.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

// One group (folder) of a binder; owns its children. Setters announce only
// real changes; in-place changes always announce.
class GroupRef final : public QObject {
    Q_OBJECT

public:
    // What a group is made with, in the order the stored form lists it.
    struct Fields {
        QUuid id{};
        QString title{};
        // Shown open in the binder.
        bool isExpanded = true;
        QList<BinderItem> children{};
        QString synopsis{};
        std::optional<QString> status{};
        QDateTime creationDate{};
        QDateTime lastModifiedDate{};
    };

    static GroupPtr create(Fields fields);

    QUuid id() const { return m_fields.id; }
    QString title() const { return m_fields.title; }
    bool isExpanded() const { return m_fields.isExpanded; }
    QList<BinderItem> children() const { return m_fields.children; }
    QString synopsis() const { return m_fields.synopsis; }
    std::optional<QString> status() const { return m_fields.status; }
    QDateTime creationDate() const { return m_fields.creationDate; }
    QDateTime lastModifiedDate() const { return m_fields.lastModifiedDate; }
    // Taken anew by every setter call, even one that changes nothing or only
    // the spelling of a text (ModelRevision). The children's own values are
    // not covered: each child has its own.
    quint64 revision() const { return m_revision; }

    // Direct children that are sheets, and those that are groups, in order.
    QList<SheetPtr> childSheets() const;
    QList<GroupPtr> subgroups() const;
    // True when `other` is this group or lies anywhere inside it.
    bool containsGroup(const GroupRef& other) const;

    void setTitle(const QString& title);
    void setIsExpanded(bool isExpanded);
    // A list of the same ids in the same order is no change.
    void setChildren(const QList<BinderItem>& children);
    void setSynopsis(const QString& synopsis);
    void setStatus(const std::optional<QString>& status);
    void setCreationDate(const QDateTime& date);
    void setLastModifiedDate(const QDateTime& date);
    void appendChild(const BinderItem& item);

signals:
    void titleChanged();
    void isExpandedChanged();
    void childrenChanged();
    void synopsisChanged();
    void statusChanged();
    void creationDateChanged();
    void lastModifiedDateChanged();

private:
    explicit GroupRef(Fields fields);
    template <typename T>
    void update(T& stored, const T& value, void (GroupRef::*changed)());

    Fields m_fields;
    quint64 m_revision;
};
