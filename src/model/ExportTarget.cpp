/*
 * Builds the three kinds of export target and hashes them; ids a kind does not use stay null.
 */
#include "ExportTarget.h"

ExportTarget ExportTarget::project(const QUuid& projectID)
{
    return {Kind::project, projectID, {}, {}};
}

ExportTarget ExportTarget::group(const QUuid& projectID, const QUuid& groupID)
{
    return {Kind::group, projectID, groupID, {}};
}

ExportTarget ExportTarget::sheets(const QList<QUuid>& sheetIDs)
{
    return {Kind::sheets, {}, {}, sheetIDs};
}

size_t qHash(const ExportTarget& target, size_t seed)
{
    // Mixes in the same four fields that operator== compares, so equal targets hash alike.
    return qHashMulti(seed, static_cast<int>(target.kind), target.projectID, target.groupID, target.sheetIDs);
}
