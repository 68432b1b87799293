#pragma once

#include <QtGlobal>

// A stamp that a model object takes anew whenever one of its values is set.
// Stamps come from one counter for the whole run, so no two objects, and no
// two states of one object, ever share a stamp: whatever was worked out from
// an object can be kept with its stamp and trusted while the stamp is the same.
namespace ModelRevision {

// The next stamp; safe from any thread (objects may be made off the main one).
quint64 next();

}  // namespace ModelRevision
