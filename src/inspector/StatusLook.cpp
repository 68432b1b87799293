/*
 * Derives a status's pie and stamp from its index in the project's list.
 */
#include "StatusLook.h"

#include "ProjectDoc.h"

#include <QCoreApplication>

#include <algorithm>

StatusLook StatusLook::of(const StatusDef& status, const ProjectDoc& project)
{
    const std::optional<qsizetype> index = project.statusIndex(status.id);
    const qsizetype n = project.statuses().size();
    const qsizetype i = index.value_or(0);
    StatusLook look;
    look.displayName = status.displayName();
    // The third of four statuses gives 3 / 4 = 0.75. An empty list gives 1 / 1 and a finished pie,
    // but an unfinished stamp, as no index was found.
    look.pieFraction = double(i + 1) / double(std::max<qsizetype>(n, 1));
    look.pieFinished = i == std::max<qsizetype>(n - 1, 0);
    look.stampFinished = index && *index + 1 == n;
    return look;
}

QString statusCaption(const QString& displayName)
{
    return QCoreApplication::translate("Status", "Status: %1").arg(displayName);
}
