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

enum class ProjectID { renew, keep };

// The project rebuilt with fresh ids for its sheets and groups whose ids are
// in takenItemIDs (or met twice in it), and a fresh project id unless asked
// to keep it. Renumbered sheets take their notes and versions along and have
// their files' meta block stamped. Saved and logged.
ProjectPtr withOwnIdentity(const ProjectDoc& project, const QSet<QUuid>& takenItemIDs,
                           ProjectID projectID = ProjectID::renew);

}  // namespace ProjectIdentity
