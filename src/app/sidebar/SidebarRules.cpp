/*
 * Works out what the sidebar shows for a project's word goal, and what becomes of the selection
 * when a tag is renamed or deleted. Progress and tint share one count of the words outside
 * reference sheets, taken afresh on each call. archiveProject() is the one function here that
 * changes a project.
 */
#include "SidebarRules.h"

#include "Clock.h"
#include "ProjectColor.h"
#include "ProjectStore.h"
#include "WorkspaceModels.h"

#include <algorithm>

namespace SidebarRules {

namespace {
qint64 manuscriptWords(const ProjectDoc& project)
{
    qint64 words = 0;
    for (const SheetPtr& sheet : project.allSheets()) {
        if (!sheet->isReference())
            words += sheet->wordCount();
    }
    return words;
}
}  // namespace

bool showsGoalRing(const ProjectDoc& project)
{
    return project.wordCountGoal().value_or(0) >= 1;
}

double goalProgress(const ProjectDoc& project)
{
    const qint64 goal = project.wordCountGoal().value_or(0);
    const qint64 words = manuscriptWords(project);
    if (words < 1 || goal < 1)
        return 0;
    // The floor keeps a project that has just begun visible: 100 words of 50,000 are 0.002 and
    // give 0.04. There is no cap, so 60,000 give 1.2.
    return std::max(double(words) / double(goal), 0.04);
}

QColor goalTint(const ProjectDoc& project)
{
    const qint64 goal = project.wordCountGoal().value_or(0);
    if (goal >= 1 && manuscriptWords(project) >= goal)
        return ProjectColor::colorForKey(QStringLiteral("green"));
    return ProjectColor::colorForKey(project.colorName());
}

void archiveProject(ProjectDoc& project)
{
    // Flag and date are set before the save, so that the manifest is written with both.
    project.setIsArchived(true);
    project.setLastModifiedDate(Clock::current().now());
    ProjectStore::saveManifest(project);
}

std::optional<SidebarSelection> selectionAfterTagRename(const QString& oldName,
                                                        const std::optional<QString>& storedName,
                                                        const std::optional<SidebarSelection>& selection)
{
    // An empty selection differs from any tag and is returned as it is.
    if (selection != SidebarSelection::tag(oldName) || !storedName)
        return selection;
    return SidebarSelection::tag(*storedName);
}

std::optional<SidebarSelection> selectionAfterTagDelete(const QString& tag,
                                                        const std::optional<SidebarSelection>& selection)
{
    return selection == SidebarSelection::tag(tag) ? std::nullopt : selection;
}

}  // namespace SidebarRules
