#pragma once

#include "ModelPtr.h"

class ProjectDoc;

// Whether a subtree `height` groups tall fits inside the target group (or
// at the project's top level) without nesting deeper than a saved project
// can hold.
bool nestingFits(const ProjectDoc& project, const GroupPtr& targetGroup, int height);
