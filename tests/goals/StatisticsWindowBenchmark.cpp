// One recomputation of the writing statistics window over a library of 100
// projects, each with a goal, 40 sheets and a 400-day activity log, beside
// reading and parsing the same logs with a bare QJsonDocument, and beside the
// same figures gathered with the per-question library functions, which read
// every log again for each question. Prints medians of 15 runs; the ratio of
// the recomputation to the bare parse should stay at or under 5.
#include "ActivityCodec.h"
#include "ActivityLog.h"
#include "ActivityTotals.h"
#include "ProjectActivity.h"
#include "ProjectGoals.h"
#include "WorkspaceModels.h"
#include "WritingStatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int projectCount = 100;
constexpr int sheetsPerProject = 40;
constexpr int logDays = 400;
// An odd number, so the sorted times have a single middle one, at index 7.
constexpr int runs = 15;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A missing or cut-off log would make the timings meaningless, so the program ends at once.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Builds one project and writes its log. The sheets exist as objects with word counts from 900 to
// 939 and get no files, so the disk work measured later is that of the logs.
ProjectPtr makeProject(const QString& folder, int number, const QDateTime& now)
{
    QList<BinderItem> items;
    for (int s = 0; s < sheetsPerProject; ++s)
        items.append(BinderItem(SheetRef::create({.id = QUuid::createUuid(), .title = QStringLiteral("Scene %1").arg(s),
                                                  .fileName = QStringLiteral("scene-%1.html").arg(s),
                                                  .wordCount = 900 + s})));
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder,
                                                   .title = QStringLiteral("Project %1").arg(number),
                                                   .wordCountGoal = 80'000, .items = items});
    // Half of the projects get a deadline, from 30 days ahead for number 0 to 128 for number 98.
    // The others have a goal but no deadline to work out a pace for.
    if (number % 2 == 0)
        project->setDeadline(now.addDays(30 + number));
    // A merged past (one entry a day) and a few saves today, as the log keeps them.
    QList<GoalsManager::Activity> entries;
    const QDate today = now.toLocalTime().date();
    // Runs from the oldest day to yesterday. The formula gives repeatable counts from 100 to 999,
    // so no day is empty: day 1 of project 0 gets 137 words and day 400 gets 500.
    for (int day = logDays; day >= 1; --day)
        entries.append({today.addDays(-day).startOfDay(), 100 + (day * 37 + number) % 900});
    // Five entries from 10 to 50 minutes before now bring each log to 405 entries.
    for (int save = 0; save < 5; ++save)
        entries.append({now.addSecs(-600 * (save + 1)), 20 + save});
    writeFile(GoalsManager::activityFilePath(folder), GoalsManager::encodeActivity(entries).value());
    return project;
}

// Times each run separately and takes the middle value, so a slow first run with cold file caches
// or a stray pause hardly moves the result.
double medianMilliseconds(const std::function<void()>& run)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[runs / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    const WorkspacePtr workspace = Workspace::create(folder.path());
    QList<ProjectPtr> projects;
    for (int i = 0; i < projectCount; ++i)
        projects.append(makeProject(folder.filePath(QStringLiteral("Project %1").arg(i)), i, now));
    workspace->setProjects(projects);
    // Looked up before timing starts, so the baseline holds just the reading and parsing.
    const QStringList folders = GoalsManager::projectFolders(*workspace);

    // Collects a number from each measured piece of work, so the compiler can't drop that work as
    // unused.
    qint64 sink = 0;
    // The baseline counts the array entries without interpreting them. It reads the files again in
    // each run, as the other two measurements must.
    const double parse = medianMilliseconds([&] {
        for (const QString& project : folders) {
            QFile file(GoalsManager::activityFilePath(project));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read a log");
            sink += QJsonDocument::fromJson(file.readAll()).array().size();
        }
    });
    const double onePass = medianMilliseconds([&] {
        sink += WritingStatistics::compute(*workspace, {500, 3'500}, QDateTime::currentDateTime()).projects.size();
    });
    const double perQuestion = medianMilliseconds([&] {
        // One moment is shared by the questions that take a time, so they agree on what today is.
        const QDateTime at = QDateTime::currentDateTime();
        sink += GoalsManager::dayTotals(*workspace, 30, at).size() + GoalsManager::currentStreak(*workspace, at)
            + GoalsManager::wordsToday(*workspace) + GoalsManager::wordsThisWeek(*workspace);
        // Asks for each project separately, which is where the repeated reading of logs grows with
        // the size of the library.
        for (const ProjectPtr& project : projects)
            sink += GoalsManager::pace(*project, at).has_value();
    });

    std::printf("statistics window, %d projects with %d-day logs (median of %d runs)\n", projectCount, logDays, runs);
    std::printf("  bare read and QJsonDocument parse of the logs: %8.1f ms\n", parse);
    // The target is printed for the reader to compare; the exit code doesn't depend on it.
    std::printf("  one recomputation (every log read once):       %8.1f ms  ratio %.2f (target <= 5)\n", onePass,
                onePass / parse);
    std::printf("  the same through per-question functions:       %8.1f ms  ratio %.2f\n", perQuestion,
                perQuestion / parse);
    // The sum is made of sizes and word counts and can't be negative, so this yields 0, the exit
    // code for success, while still using the value.
    return sink == -1;
}
