#pragma once

#include "Clock.h"
#include "GoalsTestSupport.h"
#include "WorkspaceModels.h"
#include "WritingActivityMonitor.h"

#include <QTemporaryDir>

// A library under a fixed clock (Wednesday 5 March 2025, 10:00, in UTC, US
// English) whose projects are made per test with sheets of given word counts.
class ProgressFixture {
public:
    ProgressFixture() { WritingActivityMonitor::setShared(&monitor); }
    ~ProgressFixture() { WritingActivityMonitor::setShared(nullptr); }

    ProjectPtr addProject(const QString& title, std::optional<qint64> goal = std::nullopt)
    {
        const ProjectPtr project = ProjectDoc::create(
            {.id = QUuid::createUuid(), .folderURL = dir.filePath(title), .title = title, .wordCountGoal = goal});
        QList<ProjectPtr> projects = workspace->projects();
        projects.append(project);
        workspace->setProjects(projects);
        return project;
    }

    static SheetPtr addSheet(const ProjectPtr& project, qint64 words, std::optional<QString> status = std::nullopt)
    {
        const SheetPtr sheet = SheetRef::create(
            {.id = QUuid::createUuid(), .title = QStringLiteral("Sheet"), .fileName = QStringLiteral("s.html"),
             .wordCount = words});
        sheet->setStatus(status);
        project->appendItem(BinderItem(sheet));
        return sheet;
    }

    // Today at the given hour, or that many days before.
    QDateTime daysAgo(int days, int hour = 9) const
    {
        return QDateTime(clock.today().addDays(-days), QTime(hour, 0), Qt::UTC);
    }

    ScopedTimeZone zone{"UTC0"};
    ScopedLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC)};  // a Wednesday
    ScopedClock scopedClock{clock};
    WritingActivityMonitor monitor;
    QTemporaryDir dir;
    WorkspacePtr workspace = Workspace::create(dir.path());
};
