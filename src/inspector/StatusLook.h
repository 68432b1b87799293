#pragma once

#include "StatusDef.h"

#include <QString>

class ProjectDoc;

// How a status is drawn. Statuses have no colour of their own: the pie and
// the stamp follow the status's place in its project's list, which runs
// from not started to finished.
struct StatusLook {
    QString displayName;
    // How far along the list the status lies, (i + 1) / n; an id the list
    // does not hold counts as the first.
    double pieFraction = 0;
    // The pie is green for the last status of the list (or the first when
    // the list is empty), grey otherwise.
    bool pieFinished = false;
    // The stamp is green only for a listed status that is last; red for any
    // other status, an unknown id included.
    bool stampFinished = false;

    static StatusLook of(const StatusDef& status, const ProjectDoc& project);
};

// "Status: <name>", the tooltip and accessible name of every status view.
QString statusCaption(const QString& displayName);
