#pragma once

#include "BackupArchive.h"

#include <QDialog>

#include <functional>
#include <optional>

class BackupScheduler;
class ContentUnavailableView;
class OutcomeLine;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The window in which the writer picks a backup and restores it as a new
// project: every archive of the backups folder by project, newest first,
// or any .zip chosen by hand. A restore disables the whole window until it
// ends; its outcome shows in a line of its own, and after a success the main
// window is asked to show the new project.
class RestoreBackupView final : public QDialog {
    Q_OBJECT
public:
    // Asks for one .zip file; nothing when the writer cancels.
    using FileChooser = std::function<std::optional<QString>(QWidget* parent, const QString& startFolder)>;

    explicit RestoreBackupView(BackupScheduler& scheduler, QWidget* parent = nullptr);

    // Replaces the desktop's open panel (tests answer it themselves).
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    void chooseFile();
    void restore(const QString& archive);

    const QList<Backups::ProjectBackup>& backups() const { return m_backups; }
    bool isRestoring() const { return !m_restoring.isEmpty(); }
    bool isLoaded() const { return m_loaded; }
    OutcomeLine* outcome() const { return m_outcome; }

    // Closing is held off while a restore runs, as every button is.
    void reject() override;

private:
    void load();
    void showBackups();
    QWidget* makeRow(const Backups::ProjectBackup& backup);
    void setRestoring(const QString& archive);
    QString backupsFolder() const;

    BackupScheduler& m_scheduler;
    FileChooser m_chooseFile;
    QList<Backups::ProjectBackup> m_backups;
    QString m_restoring;
    bool m_loaded = false;

    QScrollArea* m_list;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    ContentUnavailableView* m_empty;
    OutcomeLine* m_outcome;
    QPushButton* m_chooseButton;
    QPushButton* m_doneButton;
};
