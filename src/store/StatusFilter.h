#pragma once

#include "BinderItem.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

class ProjectDoc;

// The binder list's filter by status. Not stored: the binder list holds it.
class StatusFilter {
public:
    enum class Kind {
        all,       // everything
        noStatus,  // sheets without a status, or with one the project's list lacks
        status,    // sheets carrying exactly one status of the project's list
    };

    static StatusFilter all() { return StatusFilter(Kind::all, {}); }
    static StatusFilter noStatus() { return StatusFilter(Kind::noStatus, {}); }
    static StatusFilter status(const QString& statusID) { return StatusFilter(Kind::status, statusID); }

    Kind kind() const { return m_kind; }
    // The status id of a `status` filter; empty for the other kinds.
    QString statusID() const { return m_statusID; }

    bool operator==(const StatusFilter&) const = default;

private:
    StatusFilter(Kind kind, QString statusID) : m_kind(kind), m_statusID(std::move(statusID)) {}

    Kind m_kind;
    QString m_statusID;
};

inline size_t qHash(const StatusFilter& filter, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(filter.kind()), filter.statusID());
}

// The items the filter keeps, in their order. A group stays, whole, when any
// sheet inside it is kept; its own status plays no part. `all` returns the
// list as given, empty groups included.
QList<BinderItem> filterBinderItems(const QList<BinderItem>& items, const ProjectDoc& project,
                                    const StatusFilter& filter);
