#pragma once

#include <QWidget>

#include <functional>

class BackupScheduler;
class FolderPanel;
class OutcomeLine;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class UserDefaults;

// The Backups tab of the settings window: automatic backups on or off, how
// many of the newest archives are kept, the backups folder (choose, show,
// reset), how the last backup went, Back Up Now and the restore window. It
// holds no backup logic: it writes "backups_enabled" and "backups_keep",
// calls the folder operations and follows the scheduler's state.
class BackupSettingsView final : public QWidget {
    Q_OBJECT
public:
    BackupSettingsView(BackupScheduler& scheduler, UserDefaults& defaults, QWidget* parent = nullptr);
    ~BackupSettingsView() override;

    // Replaces the desktop's folder chooser (tests answer it themselves).
    void setFolderPanel(FolderPanel* panel) { m_panel = panel; }
    // Opens the restore window; by default a modal RestoreBackupView.
    void setRestoreOpener(std::function<void(QWidget* parent)> open) { m_openRestore = std::move(open); }

    void chooseFolder();
    void showFolder();
    void resetFolder();
    void backUpNow();

    // The backups folder as shown: the home folder as "~".
    static QString displayedPath(const QString& path, const QString& home);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshSettings();
    void refreshFolder();
    void refreshStatus();
    void refreshLastBackup();
    QString folder() const;

    BackupScheduler& m_scheduler;
    UserDefaults& m_defaults;
    FolderPanel* m_panel = nullptr;
    std::unique_ptr<FolderPanel> m_ownPanel;
    std::function<void(QWidget*)> m_openRestore;
    QString m_backUpResult;

    QCheckBox* m_enabled;
    QLabel* m_keepLabel;
    QSpinBox* m_keep;
    QLabel* m_path;
    OutcomeLine* m_folderRefusal;
    QPushButton* m_reset;
    QLabel* m_lastBackup;
    QTimer* m_lastBackupTick;
    OutcomeLine* m_lastError;
    QPushButton* m_backUpNow;
    QProgressBar* m_progress;
    QLabel* m_result;
};
