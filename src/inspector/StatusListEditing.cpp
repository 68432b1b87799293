/*
 * Connects the status-list editor's actions to the project's status operations and supplies the
 * texts of its dialogs. Deleting and restoring come in two steps: the WithoutAsking function acts
 * when no item would lose a status, and otherwise returns false with the project unchanged, so
 * that the caller can confirm using the title or message built here.
 */
#include "StatusListEditing.h"

#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "StatusOperations.h"
#include "StatusProgress.h"

#include <QCoreApplication>

namespace StatusListEditing {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("StatusListEditor", text);
}
}  // namespace

QString header(const QString& projectTitle)
{
    return tr("For “%1”. Drag to put them in order, from not started to finished.").arg(projectTitle);
}

bool isDefaultList(const QList<StatusDef>& statuses)
{
    return statuses == defaultStatuses();
}

QString commitRow(const QString& id, const QString& draft, ProjectDoc& project)
{
    // The row can outlive its status; the id is checked before renaming.
    if (!project.status(id))
        return draft;
    renameStatus(id, draft, project);
    // Read back because the rename rules decide what is stored, which may differ from the draft.
    const std::optional<StatusDef> stored = project.status(id);
    return stored ? stored->displayName() : draft;
}

QString addNewStatus(ProjectDoc& project)
{
    return addStatus(tr("New Status"), project).id;
}

bool deleteWithoutAsking(const QString& id, ProjectDoc& project)
{
    if (statusUsageCount(id, project) > 0)
        return false;
    deleteStatus(id, project);
    return true;
}

QString deleteTitle(const QString& displayName)
{
    return tr("Delete “%1”?").arg(displayName);
}

QString deleteMessage(qsizetype usage)
{
    return tr("%1 sheets and groups have this status. They go back to No Status.").arg(usage);
}

bool restoreWithoutAsking(ProjectDoc& project)
{
    // Only custom statuses count: items with a built-in status keep it through a restore.
    if (customStatusUsageCount(project) >= 1)
        return false;
    restoreDefaultStatuses(project);
    return true;
}

QString restoreMessage(qsizetype usage)
{
    return tr("The statuses you added are removed, and the %1 sheets and groups that have them go back to No Status.")
        .arg(usage);
}

void restoreDefaultStatuses(ProjectDoc& project)
{
    project.setStatuses(defaultStatuses());
    clearCustomStatuses(project);
    // Saved last, so the manifest holds both the default list and the cleared items.
    ProjectStore::saveManifest(project);
}

}  // namespace StatusListEditing
