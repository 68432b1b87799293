/*
 * Builds the sidebar's rows from the workspace and keeps them in step with it. The watcher reports
 * a burst of changes to follow(), which either runs rebuild() or merely announces that the project
 * rows need painting again. rebuild() throws the old items, indexes and watched sheets away, makes
 * them anew and then emits rebuilt(), so that a view can restore what a model reset loses. The
 * lookups between an index and a selection scan the list that rebuild() filled, so an index holds
 * only until the next one.
 */
#include "SidebarModel.h"

#include "ProjectColor.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>

namespace {

QStandardItem* section(const QString& title)
{
    auto* item = new QStandardItem(title);
    item->setData(true, SidebarModel::isSectionRole);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

SidebarModel::SidebarModel(Workspace& workspace, QObject* parent) : QStandardItemModel(parent), m_workspace(workspace)
{
    connect(&m_watcher, &ModelWatcher::changed, this, &SidebarModel::follow);
    rebuild();
}

void SidebarModel::follow(const ModelChanges& changes)
{
    // A change to sheets alone can still alter the Tags section, whose names and counts come from
    // them, so changed tags take the full path.
    if (!changes.sheetsOnly() || tagsChanged(changes.sheetIDs)) {
        rebuild();
        return;
    }
    // Only what a project row paints from its sheets (the goal ring) can have moved.
    for (const auto& [index, selection] : std::as_const(m_selections))
        if (selection.projectID())
            emit dataChanged(index, index);
}

bool SidebarModel::tagsChanged(const QSet<QUuid>& sheetIDs) const
{
    for (const QUuid& id : sheetIDs) {
        const auto watched = m_sheets.constFind(id);
        // A sheet not seen at the last rebuild counts as changed, since there are no earlier tags
        // to compare with.
        if (watched == m_sheets.constEnd() || watched->sheet->tags() != watched->tags)
            return true;
    }
    return false;
}

void SidebarModel::rebuild()
{
    m_watcher.clear();
    m_sheets.clear();
    m_watcher.watch(m_workspace);
    // This resets the model and so invalidates the plain indexes in m_selections, which are
    // dropped right after.
    clear();
    m_selections.clear();
    QList<std::pair<QStandardItem*, SidebarSelection>> rows;

    QStandardItem* library = section(QCoreApplication::translate("Sidebar", "Library"));
    appendRow(library);
    for (const LibraryScope& scope : LibraryScope::allCases()) {
        auto* item = new QStandardItem(scope.title());
        item->setData(scope.symbolName(), symbolRole);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        library->appendRow(item);
        rows.append({item, SidebarSelection::library(scope)});
    }

    QStandardItem* projects = section(QCoreApplication::translate("Sidebar", "Projects"));
    appendRow(projects);
    for (const ProjectPtr& project : m_workspace.projects()) {
        // Archived projects are watched too, ahead of the skip below, so that bringing one back is
        // noticed.
        m_watcher.watch(*project);
        // The ring counts the sheets' words: follow them too.
        for (const SheetPtr& sheet : project->allSheets()) {
            m_watcher.watch(*sheet);
            m_sheets.insert(sheet->id(), {sheet, sheet->tags()});
        }
        if (project->isArchived())
            continue;
        auto* item = new QStandardItem(project->title());
        item->setData(project->iconName().value_or(QStringLiteral("folder")), symbolRole);
        if (const std::optional<QColor> color = ProjectColor::pickedColor(project->colorName()))
            item->setData(*color, colorRole);
        item->setData(project->id(), projectIDRole);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
        projects->appendRow(item);
        rows.append({item, SidebarSelection::project(project->id())});
    }
    if (!projects->hasChildren()) {
        auto* none = new QStandardItem(QCoreApplication::translate("Sidebar", "No projects yet"));
        // Without flags the placeholder can be neither selected nor dropped on, and it gets no
        // entry in m_selections.
        none->setFlags(Qt::NoItemFlags);
        projects->appendRow(none);
    }

    const QList<TagUse> tags = m_workspace.allTags();
    if (!tags.isEmpty()) {
        QStandardItem* tagSection = section(QCoreApplication::translate("Sidebar", "Tags"));
        appendRow(tagSection);
        for (const TagUse& tag : tags) {
            auto* item = new QStandardItem(tag.name);
            const std::optional<QString> key = m_workspace.tagColor(tag.name);
            item->setData(key ? QStringLiteral("circle.fill") : QStringLiteral("tag"), symbolRole);
            if (const std::optional<QColor> color = ProjectColor::pickedColor(key))
                item->setData(*color, colorRole);
            item->setData(int(tag.count), countRole);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tagSection->appendRow(item);
            rows.append({item, SidebarSelection::tag(tag.name)});
        }
    }
    // An item has a valid index only once it belongs to the model, so the indexes are taken after
    // the last row is in.
    for (const auto& [item, selection] : rows)
        m_selections.append({item->index(), selection});
    emit rebuilt();
}

std::optional<SidebarSelection> SidebarModel::selectionAt(const QModelIndex& index) const
{
    for (const auto& [rowIndex, selection] : m_selections) {
        if (rowIndex == index)
            return selection;
    }
    return std::nullopt;
}

QModelIndex SidebarModel::indexOf(const SidebarSelection& selection) const
{
    for (const auto& [rowIndex, rowSelection] : m_selections) {
        if (rowSelection == selection)
            return rowIndex;
    }
    // An invalid index means that the selection has no row at present, as for an archived project.
    return {};
}

ProjectPtr SidebarModel::projectAt(const QModelIndex& index) const
{
    // Section titles, library and tag rows and an invalid index carry no id and give a null
    // project.
    const QVariant id = index.data(projectIDRole);
    return id.isValid() ? m_workspace.project(id.toUuid()) : ProjectPtr();
}
