/*
 * Holds what the project form shows and writes it to a project in one commit. The edit form starts
 * from the new form's defaults and overlays what the project has stored, so unset values show as
 * defaults. The commit maps them back: no goal, no deadline and a full week are stored as absent
 * values. Creating and editing take separate paths for title, icon and colour, then share the
 * remaining settings and the saving of the manifest.
 */
#include "ProjectDialogModel.h"

#include "Clock.h"
#include "ProjectColor.h"
#include "ProjectCreation.h"
#include "ProjectOperations.h"
#include "ProjectStore.h"
#include "Weekday.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>

namespace {

QDate monthFromToday()
{
    const QDate today = Clock::current().today();
    // addMonths() falls back to the month's last day, so 31 January gives 28 or 29 February.
    const QDate next = today.addMonths(1);
    return next.isValid() ? next : today;
}

}  // namespace

ProjectDialogModel::ProjectDialogModel()
    : colorKey(ProjectColor::all().first().key), deadline(monthFromToday())
{
}

ProjectDialogModel::ProjectDialogModel(ProjectPtr editing) : ProjectDialogModel()
{
    m_editing = std::move(editing);
    // The project must not be null: it is read at once.
    const ProjectDoc& project = *m_editing;
    name = project.title();
    projectDescription = project.projectDescription();
    colorKey = project.colorName().value_or(ProjectColor::all().first().key);
    iconName = project.iconName().value_or(QStringLiteral("folder"));
    goal = project.wordCountGoal().value_or(0);
    if (const std::optional<QDateTime> date = project.deadline()) {
        hasDeadline = true;
        // Taken as a local day, matching the commit, which stores the start of the chosen day in
        // local time.
        deadline = date->toLocalTime().date();
    }
    // Absent or empty days leave all seven selected, the default.
    if (const std::optional<QSet<int>> days = project.writingDays(); days && !days->isEmpty())
        writingDays = *days;
}

const QStringList& ProjectDialogModel::projectIcons()
{
    static const QStringList icons{
        "folder",    "books.vertical", "book.closed", "doc.text",       "pencil",         "text.book.closed",
        "newspaper", "note.text",      "person.crop.circle", "person.2", "mappin.and.ellipse", "map",
        "star",      "flag",           "bookmark",    "quote.bubble",   "globe",          "lightbulb",
        "tag",       "bolt",           "graduationcap", "briefcase",    "archivebox",     "tray.full"};
    return icons;
}

QList<int> ProjectDialogModel::weekdayOrder(const QLocale& locale)
{
    const int first = Weekday::fromQt(locale.firstDayOfWeek());
    QList<int> order;
    // Rotates the numbers 1 to 7: with Monday first (2), i = 0 gives 2, i = 5 gives 7 and i = 6
    // wraps round to 1.
    for (int i = 0; i < 7; ++i)
        order.append((first + i - 1) % 7 + 1);
    return order;
}

QString ProjectDialogModel::heading() const
{
    return isEditing() ? QCoreApplication::translate("ProjectSheet", "Edit Project")
                       : QCoreApplication::translate("ProjectSheet", "New Project");
}

QString ProjectDialogModel::headerName() const
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QCoreApplication::translate("ProjectSheet", "Untitled Project") : trimmed;
}

QStringList ProjectDialogModel::collapsedIcons() const
{
    QStringList icons = projectIcons().mid(0, collapsedIconCount);
    // With "star" chosen, it takes the place of "pencil", the fifth icon. An icon outside the list
    // changes nothing, so none of the five is then the chosen one.
    if (!icons.contains(iconName) && projectIcons().contains(iconName))
        icons.last() = iconName;
    return icons;
}

void ProjectDialogModel::toggleDay(int weekday)
{
    if (writingDays.contains(weekday)) {
        // The last day stays because an empty set is stored as no days at all, which the edit form
        // reads back as all seven.
        if (writingDays.size() > 1)
            writingDays.remove(weekday);
    } else {
        writingDays.insert(weekday);
    }
}

ProjectDialogModel::CommitResult ProjectDialogModel::commit(Workspace& workspace) const
{
    QString title = name.trimmed();
    ProjectPtr project = m_editing;
    CommitResult result;
    if (project) {
        // Clearing the name of an existing project keeps its old title.
        if (title.isEmpty())
            title = project->title();
        if (title != project->title()) {
            // A failed rename does not end the commit: the other settings are still applied and
            // saved, so the result can hold both a project and an error. In the new form an error
            // comes with a null project.
            if (const ProjectOperationResult renamed = renameProject(*project, workspace, title); !renamed)
                result.error = renamed.error;
        }
        project->setIconName(iconName);
        project->setColorName(colorKey);
    } else {
        if (title.isEmpty())
            title = QCoreApplication::translate("ProjectSheet", "New Project");
        const QList<ProjectTemplate>& templates = ProjectTemplate::all();
        const auto chosen = std::find_if(templates.begin(), templates.end(),
                                         [&](const ProjectTemplate& t) { return t.id == templateID; });
        // An unknown template id falls back to the first template, so the list must not be empty.
        const ProjectStore::ProjectCreation created = ProjectStore::createProjectFromTemplate(
            workspace, title, iconName, colorKey, chosen != templates.end() ? *chosen : templates.first());
        if (!created)
            return {nullptr, created.error};
        project = created.project;
    }
    project->setProjectDescription(projectDescription.trimmed());
    // The form's 0 means no goal, and a negative number is treated alike.
    project->setWordCountGoal(goal < 1 ? std::nullopt : std::optional<qint64>(goal));
    project->setDeadline(hasDeadline ? std::optional(deadline.startOfDay()) : std::nullopt);
    // A full week is stored as absent, the same as no restriction.
    project->setWritingDays(writingDays.size() == 7 || writingDays.isEmpty() ? std::nullopt
                                                                             : std::optional(writingDays));
    ProjectStore::saveManifest(*project);
    result.project = project;
    return result;
}
