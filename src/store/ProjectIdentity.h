#pragma once

#include "ModelPtr.h"

#include <QSet>
#include <QUuid>

class ProjectDoc;

// A copied project folder carries its original's ids. Loaded side by side,
// every look-up by id would find the original, so the copy gets ids of its
// own.
namespace ProjectIdentity {

// Every sheet (binder and trash) and group id of the project.
QSet<QUuid> itemIDs(const ProjectDoc& project);

// The project rebuilt with a fresh id, and fresh ids for its sheets and
// groups whose ids are in takenItemIDs. Renumbered sheets take their notes
// and versions along and have their files' meta block stamped. Saved and
// logged.
ProjectPtr withOwnIdentity(const ProjectDoc& project, const QSet<QUuid>& takenItemIDs);

}  // namespace ProjectIdentity
