#pragma once

// The live model of the library, declared together: Workspace owns the
// projects, a ProjectDoc owns its binder tree of SheetRef and GroupRef
// (held in BinderItem values) and its trash. Nothing refers back to its
// group or project; where an item lives is found by searching (the queries
// and tree helpers).
#include "BinderItem.h"
#include "BinderTree.h"
#include "GroupRef.h"
#include "ModelPtr.h"
#include "ModelQueries.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "Workspace.h"
