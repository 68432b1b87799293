#pragma once

#include "ModelPtr.h"
#include "ProjectTemplate.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

// The state of the project dialog, new or edit form, and its commit. Nothing
// is written before the commit.
class ProjectDialogModel {
public:
    // The new form.
    ProjectDialogModel();
    // The edit form, filled from the project.
    explicit ProjectDialogModel(ProjectPtr editing);

    static const QStringList& projectIcons();
    static constexpr qsizetype collapsedIconCount = 5;
    // The weekday numbers (1 = Sunday … 7 = Saturday) from the locale's
    // first day of the week.
    static QList<int> weekdayOrder(const QLocale& locale = QLocale());

    bool isEditing() const { return m_editing != nullptr; }
    ProjectPtr editing() const { return m_editing; }

    QString name;
    QString projectDescription;
    QString colorKey;
    QString iconName = QStringLiteral("folder");
    QString templateID = QStringLiteral("blank");
    qint64 goal = 0;
    bool hasDeadline = false;
    QDate deadline;
    QSet<int> writingDays{1, 2, 3, 4, 5, 6, 7};
    bool iconsExpanded = false;

    // "New Project"/"Edit Project", and the name or "Untitled Project".
    QString heading() const;
    QString headerName() const;
    // The first five icons, the chosen one replacing the fifth when it lies
    // further down the list.
    QStringList collapsedIcons() const;
    // A selected day goes, unless it is the last one; another comes.
    void toggleDay(int weekday);

    // Creates or updates the project and saves it. In the new form a
    // project whose folder or manifest cannot be written is not made, and
    // the error says why (the dialog stays open with it).
    struct CommitResult {
        ProjectPtr project;
        QString error;
    };
    CommitResult commit(Workspace& workspace) const;

private:
    ProjectPtr m_editing;
};
