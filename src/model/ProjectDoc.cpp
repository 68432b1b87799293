/*
 * Keeps one project's data and tells listeners, by a signal per property, when it changes. Most
 * setters pass the stored value, the new one and the signal to ModelValues::update, which settles
 * both storing and announcing. The folder path is compared here instead, while assigning the
 * trash, appending and removeFromTrash emit without comparing. Manuscript settings, writing days
 * and noted sheet ids lie outside Fields, so a project gets them only through their setters after
 * create.
 */
#include "ProjectDoc.h"

#include "ModelValues.h"
#include "SheetRef.h"

ProjectDoc::ProjectDoc(Fields fields) : m_fields(std::move(fields)) {}

ProjectPtr ProjectDoc::create(Fields fields)
{
    return ModelPtr::adopt(new ProjectDoc(std::move(fields)));
}

// Searches from the front, so the first of two equal ids wins: with ids to-do, done, done, asking
// for done gives 1. The result is a position in the current list and may no longer fit once
// setStatuses replaces it.
std::optional<qsizetype> ProjectDoc::statusIndex(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (qsizetype i = 0; i < m_fields.statuses.size(); ++i) {
        if (m_fields.statuses[i].id == *id)
            return i;
    }
    return std::nullopt;
}

std::optional<StatusDef> ProjectDoc::status(const std::optional<QString>& id) const
{
    if (const auto index = statusIndex(id))
        return m_fields.statuses[*index];
    // An id that is given but not in the list ends here too, the same as an absent one.
    return std::nullopt;
}

void ProjectDoc::setFolderURL(const QString& folderURL)
{
    // Two spellings of one folder are different URLs: compared exactly.
    if (m_fields.folderURL != folderURL) {
        // Stored before the signal, so a slot that calls folderURL() already reads the new path.
        m_fields.folderURL = folderURL;
        emit folderURLChanged();
    }
}

void ProjectDoc::setTitle(const QString& title)
{
    ModelValues::update(this, m_fields.title, title, &ProjectDoc::titleChanged);
}

void ProjectDoc::setProjectDescription(const QString& description)
{
    ModelValues::update(this, m_fields.projectDescription, description, &ProjectDoc::projectDescriptionChanged);
}

void ProjectDoc::setIconName(const std::optional<QString>& iconName)
{
    ModelValues::update(this, m_fields.iconName, iconName, &ProjectDoc::iconNameChanged);
}

void ProjectDoc::setColorName(const std::optional<QString>& colorName)
{
    ModelValues::update(this, m_fields.colorName, colorName, &ProjectDoc::colorNameChanged);
}

void ProjectDoc::setIsReadOnlyGuide(bool isReadOnlyGuide)
{
    ModelValues::update(this, m_fields.isReadOnlyGuide, isReadOnlyGuide, &ProjectDoc::isReadOnlyGuideChanged);
}

void ProjectDoc::setIsArchived(bool isArchived)
{
    ModelValues::update(this, m_fields.isArchived, isArchived, &ProjectDoc::isArchivedChanged);
}

void ProjectDoc::setWordCountGoal(std::optional<qint64> goal)
{
    ModelValues::update(this, m_fields.wordCountGoal, goal, &ProjectDoc::wordCountGoalChanged);
}

void ProjectDoc::setDeadline(const std::optional<QDateTime>& deadline)
{
    ModelValues::update(this, m_fields.deadline, deadline, &ProjectDoc::deadlineChanged);
}

void ProjectDoc::setStatuses(const QList<StatusDef>& statuses)
{
    ModelValues::update(this, m_fields.statuses, statuses, &ProjectDoc::statusesChanged);
}

void ProjectDoc::setManuscript(const std::optional<ManuscriptSettings>& manuscript)
{
    ModelValues::update(this, m_manuscript, manuscript, &ProjectDoc::manuscriptChanged);
}

void ProjectDoc::setWritingDays(const std::optional<QSet<int>>& writingDays)
{
    ModelValues::update(this, m_writingDays, writingDays, &ProjectDoc::writingDaysChanged);
}

void ProjectDoc::setCreationDate(const QDateTime& date)
{
    ModelValues::update(this, m_fields.creationDate, date, &ProjectDoc::creationDateChanged);
}

void ProjectDoc::setLastModifiedDate(const QDateTime& date)
{
    ModelValues::update(this, m_fields.lastModifiedDate, date, &ProjectDoc::lastModifiedDateChanged);
}

void ProjectDoc::setItems(const QList<BinderItem>& items)
{
    ModelValues::update(this, m_fields.items, items, &ProjectDoc::itemsChanged);
}

void ProjectDoc::setTrash(const QList<SheetPtr>& trash)
{
    m_fields.trash = trash;
    emit trashChanged();
}

void ProjectDoc::setNotedSheetIDs(const QSet<QUuid>& ids)
{
    ModelValues::update(this, m_notedSheetIDs, ids, &ProjectDoc::notedSheetIDsChanged);
}

void ProjectDoc::appendItem(const BinderItem& item)
{
    m_fields.items.append(item);
    emit itemsChanged();
}

void ProjectDoc::appendToTrash(const SheetPtr& sheet)
{
    m_fields.trash.append(sheet);
    emit trashChanged();
}

SheetPtr ProjectDoc::removeFromTrash(const QUuid& sheetID)
{
    SheetPtr removed;
    for (qsizetype i = 0; i < m_fields.trash.size(); ++i) {
        if (m_fields.trash[i]->id() == sheetID) {
            // Taking the sheet out moves the later ones down one place (from A, B, C, removing B
            // puts C at index 1), so the loop stops here. A second entry with the same id stays in
            // the trash.
            removed = m_fields.trash.takeAt(i);
            break;
        }
    }
    // Emitted after the list has changed, so listeners read the trash without the sheet, which the
    // local pointer still holds for the caller.
    emit trashChanged();
    return removed;
}
