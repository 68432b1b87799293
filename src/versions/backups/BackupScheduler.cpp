/*
 * Turns backup requests into runs queued in m_runs and works through them one project at a time.
 * runBackups() adds a run, backUpNext() sends one project to the pool and is called again by its
 * continuation, and finishRun() records the outcome and starts the next run. The model, the queue
 * and the settings are touched on the main thread; workers get copied values and a shared stop
 * flag. The backup on quit bypasses the queue and meets the pool's backups only at the per-project
 * lock.
 */
#include "BackupScheduler.h"

#include "BackupChanges.h"
#include "BackupsFolder.h"
#include "Clock.h"
#include "Log.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

#include <thread>

using namespace Backups;

namespace {

constexpr char EnabledKey[] = "backups_enabled";
constexpr char KeepKey[] = "backups_keep";
constexpr char LastDateKey[] = "backups_last_date";
constexpr char LastErrorKey[] = "backups_last_error";
constexpr int DefaultKeep = 5;

void logFailure(const QString& title, const QString& error)
{
    Log::warning(Log::Backup, title + QStringLiteral(": ") + error);
}

// A project's place on disk, read on the main thread for a worker.
struct ProjectPlace {
    QUuid id;
    QString folder;
};

// The backup itself on a worker, under the project's lock.
QFuture<BackupOutcome> backUpOnPool(const BackupScheduler::BackupFunction& backup, const BackupJob& job)
{
    // The lock is taken inside the worker, so waiting for it holds up a pool thread and not the
    // main one, and it is held until the backup returns.
    return QtConcurrent::run(QThreadPool::globalInstance(), [backup, job] {
        const ProjectBackupLock lock(job.projectID);
        return backup(job);
    });
}

}  // namespace

BackupScheduler::BackupScheduler(UserDefaults& defaults, BackupFunction backup, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_backup(std::move(backup))
{
    // The last outcome outlives the program in the defaults; an absent date loads as an invalid
    // QDateTime and an absent error as an empty string.
    m_lastBackupDate = m_defaults.dateValue(LastDateKey).value_or(QDateTime());
    m_lastError = m_defaults.stringValue(LastErrorKey).value_or(QString());
}

BackupScheduler::~BackupScheduler() = default;

BackupScheduler& BackupScheduler::shared()
{
    // Kept for the whole run: the quit flow still uses it as the program ends.
    static BackupScheduler* const instance = new BackupScheduler(UserDefaults::standard());
    return *instance;
}

QString BackupScheduler::libraryRoot() const
{
    const WorkspacePtr library = workspace();
    return library ? library->rootURL() : QString();
}

bool BackupScheduler::backupsEnabled() const
{
    return m_defaults.boolValue(EnabledKey).value_or(true);
}

int BackupScheduler::keepCount() const
{
    const qint64 keep = m_defaults.integerValue(KeepKey).value_or(0);
    // The upper bound is checked before the cast, since a larger stored number would not fit an
    // int; it gives the default, as 0 does.
    return keep < 1 || keep > std::numeric_limits<int>::max() ? DefaultKeep : int(keep);
}

void BackupScheduler::start(const WorkspacePtr& workspace, std::function<void()> flushEditor)
{
    // Set before the check for an armed timer, so a later window replaces the library and the
    // flush action without starting a second timer chain.
    m_workspace = workspace;
    // An empty function would throw when called, so a missing action becomes one that does nothing
    // and the callers need no check.
    m_flushEditor = flushEditor ? std::move(flushEditor) : [] {};
    if (m_timerArmed)
        return;
    m_timerArmed = true;
    armTimer(FirstRunDelay);
}

void BackupScheduler::armTimer(std::chrono::seconds delay)
{
    Scheduler::mainQueue().schedule(delay, [self = QPointer(this)] {
        if (!self)
            return;
        // Armed again before the run, so the chain goes on even when runScheduledBackup() returns
        // early because backups are off or one is going.
        self->armTimer(RunInterval);
        self->runScheduledBackup();
    });
}

QList<ProjectPtr> BackupScheduler::projectsToBackUp() const
{
    QList<ProjectPtr> projects;
    if (const WorkspacePtr library = workspace()) {
        for (const ProjectPtr& project : library->projects()) {
            if (!project->isGuide())
                projects.append(project);
        }
    }
    return projects;
}

void BackupScheduler::runScheduledBackup()
{
    if (!backupsEnabled() || m_isBackingUp)
        return;
    const WorkspacePtr library = workspace();
    if (!library)
        return;
    // Flushed before the folders are examined, so that the pending edit can show up in the file
    // times hasChanges() reads.
    m_flushEditor();

    const QList<ProjectPtr> candidates = projectsToBackUp();
    // Ids and folders are copied here because the worker walks the disk without touching the
    // project objects; `candidates` keeps those alive for the continuation.
    QList<ProjectPlace> places;
    for (const ProjectPtr& project : candidates)
        places.append({project->id(), project->folderURL()});
    const QString backupsFolder = currentBackupsFolder(library->rootURL());

    QtConcurrent::run(QThreadPool::globalInstance(), [places, backupsFolder] {
        QSet<QUuid> changed;
        for (const ProjectPlace& place : places) {
            if (hasChanges(place.folder, lastArchiveDate(place.id, backupsFolder)))
                changed.insert(place.id);
        }
        // Back on this object's thread. Back Up Now may have started a run during the walk;
        // runBackups() then queues this one behind it.
        return changed;
    }).then(this, [this, candidates](const QSet<QUuid>& changed) {
        QList<ProjectPtr> projects;
        for (const ProjectPtr& project : candidates) {
            if (changed.contains(project->id()))
                projects.append(project);
        }
        if (!projects.isEmpty())
            runBackups(projects, {});
    });
}

void BackupScheduler::backUpNow(std::function<void(BackUpNowResult)> done)
{
    m_flushEditor();
    if (!workspace()) {
        // No library yet (the first run): nothing to back up, nothing recorded.
        if (done)
            done({0, std::nullopt});
        return;
    }
    const QList<ProjectPtr> projects = projectsToBackUp();
    runBackups(projects, [done, count = int(projects.size())](std::optional<QString> error) {
        if (done)
            done(error ? BackUpNowResult{0, error} : BackUpNowResult{count, std::nullopt});
    });
}

void BackupScheduler::runBackups(QList<ProjectPtr> projects, std::function<void(std::optional<QString>)> done)
{
    WorkspacePtr library = workspace();
    if (!library) {
        if (done)
            done(std::nullopt);
        return;
    }
    // The run holds the library strongly, so it outlives its window until the run ends, and takes
    // the stop flag current at this moment, so a later stopBackups() reaches it even while it
    // waits.
    m_runs.push_back({std::move(library), std::move(projects), std::move(done), 0, std::nullopt, m_stop});
    if (m_runs.size() > 1)
        return;  // it starts when the running one has ended
    setBackingUp(true);
    backUpNext();
}

// Called on the main thread as each project's turn comes in a queued run, so a changed keep count
// or backups folder applies from the next project on.
BackupJob BackupScheduler::jobFor(const ProjectDoc& project, const QString& libraryRoot,
                                  std::shared_ptr<const std::atomic<bool>> stop) const
{
    return {project.folderURL(),
            project.id(),
            project.title(),
            ProjectPaths::tagLibrary(libraryRoot),
            currentBackupsFolder(libraryRoot),
            keepCount(),
            Clock::current().now(),
            std::move(stop)};
}

void BackupScheduler::stopBackups()
{
    m_stop->store(true);
    // A new flag instead of lowering the old one: a worker that has not yet looked at the old flag
    // must still find it raised, while runs queued from now on start with a lowered one.
    m_stop = std::make_shared<std::atomic<bool>>(false);
}

void BackupScheduler::backUpNext()
{
    Run& run = m_runs.front();
    // Also ends a run without projects at once. finishRun() removes the run that `run` refers to,
    // so nothing may use it afterwards.
    if (run.next == run.projects.size() || run.stop->load()) {
        finishRun();
        return;
    }
    const ProjectPtr project = run.projects[run.next++];
    const BackupJob job = jobFor(*project, run.workspace->rootURL(), run.stop);
    backUpOnPool(m_backup, job).then(this, [this, title = job.title](const BackupOutcome& outcome) {
        // Still the same run: only finishRun() removes the front one, and later requests are added
        // at the back.
        Run& current = m_runs.front();
        if (!outcome.ok()) {
            logFailure(title, outcome.error);
            // A failure does not end the run; the remaining projects still get their turn, and the
            // first error is the one reported.
            if (!current.firstError)
                current.firstError = outcome.error;
        }
        backUpNext();
    });
}

void BackupScheduler::finishRun()
{
    // Moved out before the pop, as the callback and the error are needed after the run has left
    // the queue.
    Run finished = std::move(m_runs.front());
    m_runs.pop_front();
    // A run stopped as the program ends records nothing.
    if (!finished.stop->load())
        recordResult(finished.firstError);
    if (m_runs.empty())
        setBackingUp(false);
    else
        backUpNext();
    // Called last, when the queue is consistent again: a callback that asks for another backup
    // either starts it or queues it behind the run just started.
    if (finished.done)
        finished.done(finished.firstError);
}

void BackupScheduler::recordResult(const std::optional<QString>& error)
{
    // The date of the last success stays as it was, so a failed run leaves both an error and the
    // earlier date.
    if (error) {
        m_defaults.setValue(LastErrorKey, *error);
        if (m_lastError != *error) {
            m_lastError = *error;
            emit lastErrorChanged(m_lastError);
        }
        return;
    }
    const QDateTime now = Clock::current().now();
    m_defaults.remove(LastErrorKey);
    m_defaults.setValue(LastDateKey, now);
    if (!m_lastError.isEmpty()) {
        m_lastError.clear();
        emit lastErrorChanged(m_lastError);
    }
    if (m_lastBackupDate != now) {
        m_lastBackupDate = now;
        emit lastBackupDateChanged(m_lastBackupDate);
    }
}

bool BackupScheduler::backUpOnQuit(QuitReply reply)
{
    if (!backupsEnabled())
        return false;
    const WorkspacePtr library = workspace();
    if (!library)
        return false;
    m_flushEditor();

    QList<BackupJob> jobs;
    // The jobs are built here because jobFor() reads the model and the settings, which the thread
    // must not do.
    for (const ProjectPtr& project : projectsToBackUp())
        jobs.append(jobFor(*project, library->rootURL(), m_stop));

    // Plain values only: the thread never touches the model, and it hands its
    // result to the main thread, which records it.
    std::thread([jobs, backup = m_backup, scheduler = QPointer(this), reply = std::move(reply), stop = m_stop] {
        std::optional<QString> firstError;
        for (BackupJob job : jobs) {
            if (stop->load())
                break;
            if (!hasChanges(job.projectFolder, lastArchiveDate(job.projectID, job.backupsFolder)))
                continue;
            // The jobs were all made when the quit began; if the third starts four minutes later,
            // it takes its own starting time and not the first one's.
            job.now = Clock::current().now();
            const ProjectBackupLock lock(job.projectID);
            const BackupOutcome outcome = backup(job);
            if (!outcome.ok()) {
                logFailure(job.title, outcome.error);
                if (!firstError)
                    firstError = outcome.error;
            }
        }
        const bool stopped = stop->load();
        // Posted to the application object and not to the scheduler, so the quit flow gets its
        // answer even when the scheduler is gone; the QPointer is tested on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [scheduler, reply, firstError, stopped] {
                if (!reply.stillWaiting())
                    return;
                // A backup stopped as the program ends records nothing.
                if (scheduler && !stopped)
                    scheduler->recordQuitResult(firstError);
                reply.finished();
            },
            Qt::QueuedConnection);
    }).detach();
    return true;
}

// Writes the defaults only, where the next start's constructor reads them; the members stay as
// they are and no signal is sent.
void BackupScheduler::recordQuitResult(const std::optional<QString>& error)
{
    if (error) {
        m_defaults.setValue(LastErrorKey, *error);
        return;
    }
    m_defaults.remove(LastErrorKey);
    m_defaults.setValue(LastDateKey, Clock::current().now());
}

void BackupScheduler::setBackingUp(bool backingUp)
{
    // Between two queued runs the value stays true, so observers hear one change at the start and
    // one when the queue is empty.
    if (m_isBackingUp == backingUp)
        return;
    m_isBackingUp = backingUp;
    emit isBackingUpChanged(backingUp);
}
