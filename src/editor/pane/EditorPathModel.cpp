/*
 * Works out the path and the sibling menu from the project's item tree each time it is asked.
 * ancestors() is the base: places() turns its groups into the path, and siblings() lists the
 * sheets of the innermost one. siblingMenu() and chooseSibling() both go through siblings(), and
 * clicks are handed on to the window context.
 */
#include "EditorPathModel.h"

#include "WindowContext.h"

#include "GroupRef.h"
#include "IndexCards.h"
#include "ProjectDoc.h"
#include "SheetPreviews.h"
#include "SheetRef.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

EditorPathModel::EditorPathModel(SheetPtr sheet, ProjectPtr project, WindowContext& context)
    : m_sheet(std::move(sheet))
    , m_project(std::move(project))
    , m_context(&context)
{
}

QString EditorPathModel::sheetTitle(const SheetRef& sheet)
{
    return sheet.title().isEmpty() ? QCoreApplication::translate("EditorPathBar", "Untitled") : sheet.title();
}

QString EditorPathModel::shownName(const SheetRef& sheet, const ProjectDoc& project)
{
    const QString first = DocumentActions::previewText(sheet, project, 0).first;
    return first.isEmpty() ? sheetTitle(sheet) : first;
}

QString EditorPathModel::helpText(const QString& title)
{
    return title + u" \u2014 "_s + QCoreApplication::translate("EditorPathBar", "Show as Index Cards");
}

std::optional<QList<GroupPtr>> EditorPathModel::ancestors() const
{
    return IndexCards::ancestors(m_sheet->id(), m_project->items());
}

QList<EditorPathModel::Place> EditorPathModel::places() const
{
    QList<Place> places{{m_project->title(), m_project->iconName().value_or(u"folder"_s), nullptr}};
    // Without an ancestor list the loop runs over nothing, which leaves the project as the sole
    // place.
    for (const GroupPtr& group : ancestors().value_or(QList<GroupPtr>()))
        places.append({group->title(), u"folder"_s, group});
    return places;
}

QList<SheetPtr> EditorPathModel::siblings() const
{
    const std::optional<QList<GroupPtr>> groups = ancestors();
    // No list and an empty list differ: the first means the sheet is not in the binder, the second
    // that it sits at the project's top level.
    if (!groups)
        return {};
    const QList<BinderItem> container = groups->isEmpty() ? m_project->items() : groups->last()->children();
    QList<SheetPtr> sheets;
    for (const BinderItem& item : container) {
        if (item.isSheet())
            sheets.append(item.sheet());
    }
    return sheets;
}

QList<EditorPathModel::SiblingEntry> EditorPathModel::siblingMenu() const
{
    QList<SiblingEntry> entries;
    for (const SheetPtr& sibling : siblings())
        entries.append({sibling->id(), shownName(*sibling, *m_project), sibling->id() == m_sheet->id()});
    return entries;
}

void EditorPathModel::activate(const Place& place) const
{
    m_context->showIndexCards(m_project, place.group);
}

void EditorPathModel::chooseSibling(const QUuid& id) const
{
    if (id == m_sheet->id())
        return;
    // The id is looked up among the siblings as they are now, so a sheet that has left this level
    // since the menu was built opens nothing.
    for (const SheetPtr& sibling : siblings()) {
        if (sibling->id() == id) {
            m_context->openSheetInEditor(sibling);
            return;
        }
    }
}
