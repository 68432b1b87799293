/*
 * Restores a backup archive as a new project from a list or from a file picked by hand. The
 * constructor builds the window, load() reads the backups folder on a pool thread, and
 * showBackups() rebuilds every row from m_backups when the result comes back. Row buttons and the
 * file dialog both end in restore(), which wraps the asynchronous work in setRestoring(archive)
 * and setRestoring({}). The path kept in m_restoring decides which row shows progress and whether
 * reject() may close the window.
 */
#include "RestoreBackupView.h"

#include "AppEvents.h"
#include "BackupRestore.h"
#include "BackupScheduler.h"
#include "BackupsFolder.h"
#include "ContentUnavailableView.h"
#include "FileManager.h"
#include "LocaleDates.h"
#include "OutcomeLine.h"
#include "ProjectDoc.h"
#include "TextStyles.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

std::optional<QString> chooseZipFile(QWidget* parent, const QString& startFolder)
{
    QFileDialog dialog(parent, RestoreBackupView::tr("Restore a Backup"), startFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Both spellings are listed because name filters can match case-sensitively.
    dialog.setNameFilter(RestoreBackupView::tr("ZIP archives (*.zip *.ZIP)"));
    dialog.setLabelText(QFileDialog::Accept, RestoreBackupView::tr("Restore"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    TextStyles::apply(label, style);
    TextStyles::setTextTone(label, TextTone::secondary);
    return label;
}

}  // namespace

RestoreBackupView::RestoreBackupView(BackupScheduler& scheduler, QWidget* parent)
    : QDialog(parent), m_scheduler(scheduler), m_chooseFile(chooseZipFile)
{
    setWindowTitle(tr("Restore a Backup"));
    setFixedSize(480, 460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto* title = new QLabel(tr("Restore a Backup"), this);
    QFont titleFont = TextStyles::font(TextStyle::title2);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);
    QLabel* explanation = secondaryLabel(
        tr("A backup comes back as a new project next to the one it was made from; nothing is replaced."),
        TextStyle::callout, this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    m_list = new QScrollArea(this);
    // Lets the rows follow the viewport's width; otherwise m_rows would keep the size of its own
    // hint.
    m_list->setWidgetResizable(true);
    m_rows = new QWidget(m_list);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(8, 8, 8, 8);
    m_rowsLayout->setSpacing(0);
    m_list->setWidget(m_rows);
    layout->addWidget(m_list, 1);
    m_empty = new ContentUnavailableView(
        QStringLiteral("externaldrive.badge.timemachine"), tr("No Backups Yet"),
        tr("Backups appear here after the first hour of writing, or after File ▸ Back Up Now."), this);
    // Same stretch as the list: showBackups() shows one of the two at a time, and whichever is
    // visible fills the middle.
    layout->addWidget(m_empty, 1);

    m_outcome = new OutcomeLine(this);
    layout->addWidget(m_outcome);

    auto* buttons = new QHBoxLayout;
    m_chooseButton = new QPushButton(tr("Choose a File…"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would take Return away from Done.
    m_chooseButton->setAutoDefault(false);
    m_doneButton = new QPushButton(tr("Done"), this);
    m_doneButton->setDefault(true);
    buttons->addWidget(m_chooseButton);
    buttons->addStretch(1);
    buttons->addWidget(m_doneButton);
    layout->addLayout(buttons);
    connect(m_chooseButton, &QPushButton::clicked, this, &RestoreBackupView::chooseFile);
    // Done goes to accept(), which the reject() override does not cover; disabling the button in
    // setRestoring() is what holds it off during a restore.
    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);

    // Runs with m_backups still empty, so the window opens on the empty state until load()
    // delivers its list.
    showBackups();
    load();
}

QString RestoreBackupView::backupsFolder() const
{
    return Backups::currentBackupsFolder(m_scheduler.libraryRoot());
}

// The folder is resolved here and copied into the task, so the pool thread touches neither this
// object nor the scheduler. Passing this to then() runs the continuation on the window's own
// thread, where widgets may be changed, and drops it if the window is destroyed first.
void RestoreBackupView::load()
{
    const QString folder = backupsFolder();
    QtConcurrent::run(QThreadPool::globalInstance(), [folder] { return Backups::listBackups(folder); })
        .then(this, [this](const QList<Backups::ProjectBackup>& backups) {
            m_backups = backups;
            m_loaded = true;
            showBackups();
        });
}

// Throws away the rows and builds them anew, so it can be called after any change to m_backups or
// m_restoring. The trailing stretch is a layout item without a widget, for which widget() is null
// and the first delete does nothing.
void RestoreBackupView::showBackups()
{
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Backups::BackupGroup& group : Backups::groupBackups(m_backups)) {
        auto* header = new QLabel(group.projectTitle, m_rows);
        // A title is shown as it stands: by default QLabel would render one such as "<b>Draft</b>"
        // as markup.
        header->setTextFormat(Qt::PlainText);
        TextStyles::apply(header, TextStyle::headline);
        header->setContentsMargins(0, 8, 0, 4);
        m_rowsLayout->addWidget(header);
        for (qsizetype i = 0; i < group.backups.size(); ++i) {
            QWidget* row = makeRow(group.backups[i]);
            // Alternating backgrounds, as lists have them.
            row->setBackgroundRole(i % 2 ? QPalette::AlternateBase : QPalette::Base);
            // A plain child widget does not paint its background role without this.
            row->setAutoFillBackground(true);
            m_rowsLayout->addWidget(row);
        }
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
    m_rowsLayout->addStretch(1);
    m_list->setVisible(!m_backups.isEmpty());
    m_empty->setVisible(m_backups.isEmpty());
}

QWidget* RestoreBackupView::makeRow(const Backups::ProjectBackup& backup)
{
    auto* row = new QWidget(m_rows);
    row->setObjectName(QStringLiteral("backupRow"));
    row->setProperty("archive", backup.url);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(new QLabel(LocaleDates::withSkeleton(backup.date, QStringLiteral("EEEdMMMyjmm")), row));
    text->addWidget(secondaryLabel(QLocale().formattedDataSize(backup.size, 1, QLocale::DataSizeSIFormat),
                                   TextStyle::caption1, row));
    layout->addLayout(text);
    layout->addStretch(1);
    // An archive picked from another folder matches no row; its restore then shows only as
    // disabled controls.
    if (m_restoring == backup.url) {
        auto* progress = new QProgressBar(row);
        // An empty range turns the bar into a busy indicator, as no progress figure is at hand.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(48, 8);
        layout->addWidget(progress);
    } else {
        auto* restoreButton = new QPushButton(tr("Restore"), row);
        restoreButton->setAutoDefault(false);
        // The path is captured by value: backup is a reference good for this call, while the click
        // comes later.
        connect(restoreButton, &QPushButton::clicked, this, [this, url = backup.url] { restore(url); });
        layout->addWidget(restoreButton);
    }
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, this, [row, url = backup.url](const QPoint& at) {
        QMenu menu(row);
        menu.addAction(tr("Show in File Manager"), [url] { FileManager::showItem(url); });
        menu.exec(row->mapToGlobal(at));
    });
    return row;
}

// No answer from the chooser means cancelled, and leaves an earlier outcome in place.
void RestoreBackupView::chooseFile()
{
    if (const std::optional<QString> archive = m_chooseFile(this, backupsFolder()))
        restore(*archive);
}

// Needs an open workspace; without one it reports the error and starts nothing. It does not look
// at isRestoring() itself: the controls disabled by setRestoring() keep the user from starting a
// second restore.
void RestoreBackupView::restore(const QString& archive)
{
    const WorkspacePtr workspace = m_scheduler.workspace();
    if (!workspace) {
        m_outcome->showError(tr("Open the library window first."));
        return;
    }
    m_outcome->clear();
    // Set before the restore starts, so that the callback's reset comes last even if the result
    // arrives at once.
    setRestoring(archive);
    BackupRestore::restore(archive, workspace, this, [this](const BackupRestore::Result& result) {
        if (result.project) {
            m_outcome->showSuccess(tr("Restored as “%1”.").arg(result.project->title()));
            AppEvents::showProject(result.project->id());
        } else {
            m_outcome->showError(result.error);
        }
        // Reached after success and failure alike; if it were skipped, the buttons would stay
        // disabled and reject() would keep the window open.
        setRestoring({});
    });
}

// An empty path means idle. Disabling m_rows also covers the buttons showBackups() is about to
// create, since a new child of a disabled widget starts disabled. The scroll area itself stays
// enabled, so the list can still be scrolled.
void RestoreBackupView::setRestoring(const QString& archive)
{
    m_restoring = archive;
    const bool idle = archive.isEmpty();
    m_rows->setEnabled(idle);
    m_chooseButton->setEnabled(idle);
    m_doneButton->setEnabled(idle);
    showBackups();
}

// Escape and the window's close button both arrive here, as QDialog's close handling calls
// reject().
void RestoreBackupView::reject()
{
    if (!isRestoring())
        QDialog::reject();
}
