#pragma once

#include "Activity.h"
#include "ActivityTotals.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class ProjectDoc;
class Workspace;

// The activity log and its totals as the model reaches them: by project and
// by library. Each reads the project folders afresh, like the folder-based
// functions it wraps.
namespace GoalsManager {

// The folders of every project of the library, in library order (archived
// projects and the guide included).
QStringList projectFolders(const Workspace& workspace);

void recordWords(qint64 words, const ProjectDoc& project);
QList<Activity> loadActivity(const ProjectDoc& project);

qint64 wordsBetween(const Workspace& workspace, const QDateTime& from, const QDateTime& to);
qint64 wordsToday(const Workspace& workspace);
qint64 wordsThisWeek(const Workspace& workspace);
RecentActivity recentActivity(const Workspace& workspace, int days, const QDateTime& now);
QList<DayTotal> dayTotals(const Workspace& workspace, int days, const QDateTime& now);
qint64 currentStreak(const Workspace& workspace, const QDateTime& now);
qint64 projectWordsToday(const ProjectDoc& project, const QDateTime& now);

}  // namespace GoalsManager
