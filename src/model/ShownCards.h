#pragma once

#include <QList>
#include <QUuid>

// The container an index-card board shows, for the sidebar and the binder
// list to mark: the project and the path of the shown group from the top
// level down, the group last (empty for the top level).
struct ShownCards {
    QUuid projectID;
    QList<QUuid> groupIDs;

    bool operator==(const ShownCards&) const = default;
};

inline size_t qHash(const ShownCards& shown, size_t seed = 0)
{
    return qHashMulti(seed, shown.projectID, shown.groupIDs);
}
