/*
 * Adds the target group's depth, 0 at the top level, to the subtree's height and compares the sum
 * with the limit.
 */
#include "BinderNesting.h"

#include "BinderTree.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"

bool nestingFits(const ProjectDoc& project, const GroupPtr& targetGroup, int height)
{
    const int base = targetGroup ? groupDepth(*targetGroup, project.items()) : 0;
    return base + height <= ProjectManifest::maxGroupDepth;
}
