#pragma once

#include "BinderItem.h"
#include "ManuscriptSettings.h"
#include "ModelPtr.h"
#include "StatusDef.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

// One project of the library: its metadata, its binder tree and its flat
// trash of sheets. Setters announce only real changes; assigning the trash
// and in-place changes always announce.
class ProjectDoc final : public QObject {
    Q_OBJECT

public:
    // What a project is made with, in the order the stored form lists it.
    struct Fields {
        QUuid id{};
        // Absolute path of the project's folder, a direct child of the root.
        QString folderURL{};
        QString title{};
        QString projectDescription{};
        // Name of the project's symbol image.
        std::optional<QString> iconName{};
        // Key of a project colour.
        std::optional<QString> colorName{};
        bool isReadOnlyGuide = false;
        bool isArchived = false;
        std::optional<qint64> wordCountGoal{};
        std::optional<QDateTime> deadline{};
        QList<StatusDef> statuses{};
        QDateTime creationDate{};
        QDateTime lastModifiedDate{};
        QList<BinderItem> items{};
        QList<SheetPtr> trash{};
    };

    // manuscript and writingDays start absent, notedSheetIDs empty.
    static ProjectPtr create(Fields fields);

    QUuid id() const { return m_fields.id; }
    QString folderURL() const { return m_fields.folderURL; }
    QString title() const { return m_fields.title; }
    QString projectDescription() const { return m_fields.projectDescription; }
    std::optional<QString> iconName() const { return m_fields.iconName; }
    std::optional<QString> colorName() const { return m_fields.colorName; }
    bool isReadOnlyGuide() const { return m_fields.isReadOnlyGuide; }
    bool isArchived() const { return m_fields.isArchived; }
    std::optional<qint64> wordCountGoal() const { return m_fields.wordCountGoal; }
    std::optional<QDateTime> deadline() const { return m_fields.deadline; }
    QList<StatusDef> statuses() const { return m_fields.statuses; }
    std::optional<ManuscriptSettings> manuscript() const { return m_manuscript; }
    // Weekdays 1 = Sunday … 7 = Saturday. Absent differs from empty.
    std::optional<QSet<int>> writingDays() const { return m_writingDays; }
    QDateTime creationDate() const { return m_fields.creationDate; }
    QDateTime lastModifiedDate() const { return m_fields.lastModifiedDate; }
    QList<BinderItem> items() const { return m_fields.items; }
    QList<SheetPtr> trash() const { return m_fields.trash; }
    // Sheets that have a notes file (found on disk; not stored).
    QSet<QUuid> notedSheetIDs() const { return m_notedSheetIDs; }

    // Queries of the binder tree; computed on every call, nothing is cached.
    // Every sheet of the tree, depth first in binder order (not the trash).
    QList<SheetPtr> allSheets() const;
    // Every group of the tree, each followed by the groups inside it.
    QList<GroupPtr> allGroups() const;
    // The sheet with that id in the tree or, failing that, in the trash.
    SheetPtr sheet(const QUuid& id) const;
    // The group with that id anywhere in the tree.
    GroupPtr group(const QUuid& id) const;
    // The read-only guide: flagged as such, or, for projects written before
    // the flag existed, carrying the guide's icon and description.
    bool isGuide() const;
    static inline const QString guideIconName = QStringLiteral("books.vertical");
    static inline const QString guideDescription = QStringLiteral("Your guide to Tarnwicket");

    // Takes the first item with that id out of the tree (a whole level before
    // the groups below it); a group leaves with its subtree.
    std::optional<BinderItem> removeItem(const QUuid& id);

    // The first status of the list with that id; nothing for an absent id.
    std::optional<StatusDef> status(const std::optional<QString>& id) const;
    std::optional<qsizetype> statusIndex(const std::optional<QString>& id) const;

    void setFolderURL(const QString& folderURL);
    void setTitle(const QString& title);
    void setProjectDescription(const QString& description);
    void setIconName(const std::optional<QString>& iconName);
    void setColorName(const std::optional<QString>& colorName);
    void setIsReadOnlyGuide(bool isReadOnlyGuide);
    void setIsArchived(bool isArchived);
    void setWordCountGoal(std::optional<qint64> goal);
    void setDeadline(const std::optional<QDateTime>& deadline);
    void setStatuses(const QList<StatusDef>& statuses);
    void setManuscript(const std::optional<ManuscriptSettings>& manuscript);
    void setWritingDays(const std::optional<QSet<int>>& writingDays);
    void setCreationDate(const QDateTime& date);
    void setLastModifiedDate(const QDateTime& date);
    // A list of the same ids in the same order is no change.
    void setItems(const QList<BinderItem>& items);
    // Always announced.
    void setTrash(const QList<SheetPtr>& trash);
    void setNotedSheetIDs(const QSet<QUuid>& ids);

    void appendItem(const BinderItem& item);
    void appendToTrash(const SheetPtr& sheet);
    // Takes the first trashed sheet with that id out of the trash (null when
    // none has it). Announced either way, like every in-place change.
    SheetPtr removeFromTrash(const QUuid& sheetID);

signals:
    void folderURLChanged();
    void titleChanged();
    void projectDescriptionChanged();
    void iconNameChanged();
    void colorNameChanged();
    void isReadOnlyGuideChanged();
    void isArchivedChanged();
    void wordCountGoalChanged();
    void deadlineChanged();
    void statusesChanged();
    void manuscriptChanged();
    void writingDaysChanged();
    void creationDateChanged();
    void lastModifiedDateChanged();
    void itemsChanged();
    void trashChanged();
    void notedSheetIDsChanged();

private:
    explicit ProjectDoc(Fields fields);

    Fields m_fields;
    std::optional<ManuscriptSettings> m_manuscript;
    std::optional<QSet<int>> m_writingDays;
    QSet<QUuid> m_notedSheetIDs;
};
