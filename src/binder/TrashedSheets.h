#pragma once

#include "ModelQueries.h"

#include <QSet>
#include <QUuid>

class Workspace;

// Every trash entry whose id is in the set: projects in library order, each
// trash in its stored order, the guide included.
QList<SheetInProject> trashedSheets(const Workspace& workspace, const QSet<QUuid>& ids);
