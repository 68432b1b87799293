/*
 * Lets the activity functions be called with a project or a whole workspace in place of folder
 * paths. The wrappers reduce their argument to one folder or to the list from projectFolders and
 * pass it on to the function of the same name that takes folders. Nothing is stored here between
 * calls.
 */
#include "ProjectActivity.h"

#include "ActivityLog.h"
#include "ProjectDoc.h"
#include "Workspace.h"

namespace GoalsManager {

QStringList projectFolders(const Workspace& workspace)
{
    QStringList folders;
    // Folders are neither filtered nor checked for duplicates; the list has one entry for each
    // project.
    for (const ProjectPtr& project : workspace.projects())
        folders.append(project->folderURL());
    return folders;
}

void recordWords(qint64 words, const ProjectDoc& project)
{
    // The folder argument selects the folder-based overload, so this is not a recursive call; the
    // other wrappers rely on the same rule.
    recordWords(words, project.folderURL());
}

QList<Activity> loadActivity(const ProjectDoc& project)
{
    return loadActivity(project.folderURL());
}

qint64 wordsBetween(const Workspace& workspace, const QDateTime& from, const QDateTime& to)
{
    return wordsBetween(projectFolders(workspace), from, to);
}

qint64 wordsToday(const Workspace& workspace)
{
    return wordsToday(projectFolders(workspace));
}

qint64 wordsThisWeek(const Workspace& workspace)
{
    return wordsThisWeek(projectFolders(workspace));
}

RecentActivity recentActivity(const Workspace& workspace, int days, const QDateTime& now)
{
    return recentActivity(projectFolders(workspace), days, now);
}

QList<DayTotal> dayTotals(const Workspace& workspace, int days, const QDateTime& now)
{
    return dayTotals(projectFolders(workspace), days, now);
}

qint64 currentStreak(const Workspace& workspace, const QDateTime& now)
{
    return currentStreak(projectFolders(workspace), now);
}

qint64 projectWordsToday(const ProjectDoc& project, const QDateTime& now)
{
    return projectWordsToday(project.folderURL(), now);
}

}  // namespace GoalsManager
