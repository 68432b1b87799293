#include "EbookPreviewTarget.h"

#include <QHashFunctions>

size_t qHash(const EbookPreviewTarget& target, size_t seed)
{
    // An absent field hashes apart from a present empty one.
    seed = qHashMulti(seed, target.projectID, target.groupID.has_value(), target.sheetIDs.has_value());
    if (target.groupID)
        seed = qHash(*target.groupID, seed);
    if (target.sheetIDs)
        seed = qHash(*target.sheetIDs, seed);
    return seed;
}
