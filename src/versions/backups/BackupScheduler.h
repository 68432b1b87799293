#pragma once

#include "ModelPtr.h"
#include "ProjectBackup.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class UserDefaults;

// When projects are backed up, and how the last backup run went.
//
// Three kinds of run: the timer run, 120 s after the first start and then
// hourly, backs up the projects changed since their newest archive while
// "backups_enabled" holds; Back Up Now backs up every project but the guide;
// the backup on quit backs up the changed ones on a thread of its own.
// Projects are backed up one after another on the shared pool, so the main
// thread stays free, and runs never overlap: a run asked for while another
// is going waits for it.
//
// A main-thread object; one instance, shared(), serves the program.
class BackupScheduler final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isBackingUp READ isBackingUp NOTIFY isBackingUpChanged)
    Q_PROPERTY(QDateTime lastBackupDate READ lastBackupDate NOTIFY lastBackupDateChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    // Backs up one project; called on a worker thread.
    using BackupFunction = std::function<Backups::BackupOutcome(const Backups::BackupJob&)>;

    struct BackUpNowResult {
        int count = 0;                 // projects backed up
        std::optional<QString> error;  // the run's first failure

        bool ok() const { return !error; }
    };

    // How the quit flow hears of the backup on quit; both run on the main
    // thread. Once the quit has stopped waiting, the result is not recorded.
    struct QuitReply {
        std::function<bool()> stillWaiting;
        std::function<void()> finished;
    };

    static constexpr std::chrono::seconds FirstRunDelay{120};
    static constexpr std::chrono::seconds RunInterval{3600};

    explicit BackupScheduler(UserDefaults& defaults, BackupFunction backup = Backups::backUpProjectNow,
                             QObject* parent = nullptr);
    ~BackupScheduler() override;

    // Made on first use, on the standard user defaults.
    static BackupScheduler& shared();

    // True from the start of a run's backups until its result is recorded.
    bool isBackingUp() const { return m_isBackingUp; }
    // When the last run without a failure ended; invalid when none did.
    QDateTime lastBackupDate() const { return m_lastBackupDate; }
    // The first failure of the last run that had one, until a run succeeds;
    // empty when there is none.
    QString lastError() const { return m_lastError; }

    // The library the main window started the scheduler with, while it lives.
    WorkspacePtr workspace() const { return m_workspace.lock(); }
    QString libraryRoot() const;

    // Called by every main window as it launches: the latest library and
    // flush action win; the timers are armed by the first call only.
    void start(const WorkspacePtr& workspace, std::function<void()> flushEditor);

    // Backs up every project but the guide, whatever "backups_enabled" says,
    // and reports this request's own outcome.
    void backUpNow(std::function<void(BackUpNowResult)> done = {});

    // The backup on quit: after the editor's pending change is written, the
    // changed projects are backed up on a detached thread given plain values.
    // False when nothing starts (backups off, no library); then `reply` is
    // never called.
    bool backUpOnQuit(QuitReply reply);

    // Stops every backup under way, on the pool or at quit: each takes away
    // its partial archive, and their runs record nothing. For a
    // program that is ending; backups asked for later go ahead.
    void stopBackups();

    // The timer run.
    void runScheduledBackup();

    bool backupsEnabled() const;
    // "backups_keep", 5 when absent, not a number or below 1.
    int keepCount() const;

signals:
    void isBackingUpChanged(bool isBackingUp);
    void lastBackupDateChanged(const QDateTime& lastBackupDate);
    void lastErrorChanged(const QString& lastError);

private:
    struct Run {
        WorkspacePtr workspace;
        QList<ProjectPtr> projects;
        std::function<void(std::optional<QString>)> done;
        qsizetype next = 0;
        std::optional<QString> firstError;
        std::shared_ptr<const std::atomic<bool>> stop;
    };

    QList<ProjectPtr> projectsToBackUp() const;
    void runBackups(QList<ProjectPtr> projects, std::function<void(std::optional<QString>)> done);
    void backUpNext();
    void finishRun();
    Backups::BackupJob jobFor(const ProjectDoc& project, const QString& libraryRoot,
                              std::shared_ptr<const std::atomic<bool>> stop) const;
    void recordResult(const std::optional<QString>& error);
    void recordQuitResult(const std::optional<QString>& error);
    void armTimer(std::chrono::seconds delay);
    void setBackingUp(bool backingUp);

    UserDefaults& m_defaults;
    BackupFunction m_backup;
    std::weak_ptr<Workspace> m_workspace;
    std::function<void()> m_flushEditor = [] {};
    bool m_timerArmed = false;
    bool m_isBackingUp = false;
    QDateTime m_lastBackupDate;
    QString m_lastError;
    std::deque<Run> m_runs;  // the front one is running
    // Held by the backups under way; stopBackups() raises it and puts a new one here.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};
