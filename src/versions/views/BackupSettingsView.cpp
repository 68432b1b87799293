/*
 * Builds the page for automatic backups and keeps its widgets in step with the stored defaults and
 * the scheduler. User input is passed on to the defaults, the folder functions or the scheduler,
 * and the refresh methods then fill the widgets from the current state there. Only m_backUpResult,
 * the outcome text of a manual backup, is kept in the view itself. The constructor makes its
 * connections first and then runs the refreshes once, so the page opens with current values.
 */
#include "BackupSettingsView.h"

#include "BackupScheduler.h"
#include "BackupsFolder.h"
#include "Clock.h"
#include "FileDialogFolderPanel.h"
#include "FileManager.h"
#include "FileNames.h"
#include "LocaleDates.h"
#include "OutcomeLine.h"
#include "RestoreBackupView.h"
#include "TextStyles.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// The writes, the reads in refreshSettings() and the filter on valueChanged share these keys; a
// change here leaves values stored under the old key unread.
constexpr char EnabledKey[] = "backups_enabled";
constexpr char KeepKey[] = "backups_keep";
// In pixels: a longer folder path is elided to this width, whatever the width of the window.
constexpr int PathWidth = 380;

QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    TextStyles::apply(label, style);
    TextStyles::setTextTone(label, TextTone::secondary);
    return label;
}

}  // namespace

BackupSettingsView::BackupSettingsView(BackupScheduler& scheduler, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler), m_defaults(defaults)
{
    // The view can live on the stack because exec() returns only once it is closed.
    // setRestoreOpener() replaces this default.
    m_openRestore = [this](QWidget* parentWidget) {
        RestoreBackupView view(m_scheduler, parentWidget);
        view.exec();
    };
    auto* layout = new QVBoxLayout(this);

    auto* automatic = new QGroupBox(this);
    auto* automaticLayout = new QVBoxLayout(automatic);
    m_enabled = new QCheckBox(tr("Back up automatically"), automatic);
    automaticLayout->addWidget(m_enabled);
    auto* keepRow = new QHBoxLayout;
    m_keepLabel = new QLabel(automatic);
    m_keep = new QSpinBox(automatic);
    m_keep->setRange(2, 20);
    m_keep->setSingleStep(1);
    keepRow->addWidget(m_keepLabel, 1);
    keepRow->addWidget(m_keep);
    automaticLayout->addLayout(keepRow);
    layout->addWidget(automatic);
    QLabel* footer = secondaryLabel(tr("Every hour while Tarnwicket is open, and when you quit, each project you've "
                                       "changed is saved as a .zip. Besides the newest ones, the first backup of each "
                                       "of the last 7 days is kept."),
                                    TextStyle::caption1, this);
    footer->setWordWrap(true);
    layout->addWidget(footer);

    auto* folderBox = new QGroupBox(tr("Folder"), this);
    auto* folderLayout = new QVBoxLayout(folderBox);
    m_path = secondaryLabel({}, TextStyle::callout, folderBox);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderLayout->addWidget(m_path);
    auto* folderButtons = new QHBoxLayout;
    auto* choose = new QPushButton(tr("Choose…"), folderBox);
    auto* show = new QPushButton(tr("Show in File Manager"), folderBox);
    folderButtons->addWidget(choose);
    folderButtons->addWidget(show);
    folderButtons->addStretch(1);
    folderLayout->addLayout(folderButtons);
    m_reset = new QPushButton(tr("Reset to Default"), folderBox);
    m_reset->setFlat(true);
    m_reset->setCursor(Qt::PointingHandCursor);
    TextStyles::setTextTone(m_reset, TextTone::accent);
    folderLayout->addWidget(m_reset, 0, Qt::AlignLeft);
    m_folderRefusal = new OutcomeLine(folderBox);
    folderLayout->addWidget(m_folderRefusal);
    layout->addWidget(folderBox);

    auto* statusBox = new QGroupBox(this);
    auto* statusLayout = new QVBoxLayout(statusBox);
    auto* lastRow = new QFormLayout;
    m_lastBackup = new QLabel(statusBox);
    lastRow->addRow(tr("Last backup"), m_lastBackup);
    // "12 seconds ago" goes on counting while the tab is open.
    m_lastBackupTick = new QTimer(this);
    // The interval is only set here; showEvent() starts the timer and hideEvent() stops it.
    m_lastBackupTick->setInterval(1000);
    connect(m_lastBackupTick, &QTimer::timeout, this, &BackupSettingsView::refreshLastBackup);
    statusLayout->addLayout(lastRow);
    m_lastError = new OutcomeLine(statusBox);
    statusLayout->addWidget(m_lastError);
    auto* actions = new QHBoxLayout;
    auto* restore = new QPushButton(tr("Restore…"), statusBox);
    m_backUpNow = new QPushButton(tr("Back Up Now"), statusBox);
    m_progress = new QProgressBar(statusBox);
    // Minimum and maximum both 0 make Qt draw a moving busy bar instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(48, 8);
    m_result = secondaryLabel({}, TextStyle::callout, statusBox);
    actions->addWidget(restore);
    actions->addWidget(m_backUpNow);
    actions->addWidget(m_progress);
    actions->addWidget(m_result);
    actions->addStretch(1);
    statusLayout->addLayout(actions);
    layout->addWidget(statusBox);
    layout->addStretch(1);

    // These two write on every change of their widget, so code that sets the widgets from the
    // defaults must block their signals first, as refreshSettings() does.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { m_defaults.setValue(EnabledKey, on); });
    connect(m_keep, &QSpinBox::valueChanged, this, [this](int keep) { m_defaults.setValue(KeepKey, keep); });
    // The number in the label follows the stepper only through here: the stepper writes the
    // default, and the default's change signal refreshes the label.
    connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String(EnabledKey) || key == QLatin1String(KeepKey))
            refreshSettings();
    });
    connect(choose, &QPushButton::clicked, this, &BackupSettingsView::chooseFolder);
    connect(show, &QPushButton::clicked, this, &BackupSettingsView::showFolder);
    connect(m_reset, &QPushButton::clicked, this, &BackupSettingsView::resetFolder);
    connect(restore, &QPushButton::clicked, this, [this] { m_openRestore(this); });
    connect(m_backUpNow, &QPushButton::clicked, this, &BackupSettingsView::backUpNow);
    connect(&m_scheduler, &BackupScheduler::isBackingUpChanged, this, &BackupSettingsView::refreshStatus);
    connect(&m_scheduler, &BackupScheduler::lastBackupDateChanged, this, &BackupSettingsView::refreshStatus);
    connect(&m_scheduler, &BackupScheduler::lastErrorChanged, this, &BackupSettingsView::refreshStatus);

    refreshSettings();
    refreshFolder();
    refreshStatus();
}

BackupSettingsView::~BackupSettingsView() = default;

QString BackupSettingsView::displayedPath(const QString& path, const QString& home)
{
    // The slash keeps a sibling with the same beginning apart: with home "/home/u",
    // "/home/u/Backups" becomes "~/Backups" but "/home/user2" stays as it is. An empty home is
    // ruled out first, since every path starting with "/" would otherwise match and gain a "~".
    if (!home.isEmpty() && (path == home || path.startsWith(home + u'/')))
        return u'~' + path.mid(home.size());
    return path;
}

QString BackupSettingsView::folder() const
{
    // Asked anew on each call, so a choice or reset made a moment ago is already in the answer.
    return Backups::currentBackupsFolder(m_scheduler.libraryRoot());
}

void BackupSettingsView::refreshSettings()
{
    // Without the blockers, setting the widgets would write back to the defaults: merely opening
    // the page would store the fallback values, and a stored 50 would be overwritten by the
    // stepper's 20.
    const QSignalBlocker blockEnabled(m_enabled);
    const QSignalBlocker blockKeep(m_keep);
    // With nothing stored, backups count as enabled.
    const bool enabled = m_defaults.boolValue(EnabledKey).value_or(true);
    m_enabled->setChecked(enabled);
    // The stored number as it is; the stepper itself stays within 2 … 20.
    const qint64 keep = m_defaults.integerValue(KeepKey).value_or(5);
    // Clamped while still a qint64, so a huge stored number cannot wrap in the cast to int. With
    // 50 stored, the stepper shows 20 while the label says 50.
    m_keep->setValue(int(std::clamp<qint64>(keep, 2, 20)));
    m_keep->setEnabled(enabled);
    m_keepLabel->setEnabled(enabled);
    m_keepLabel->setText(tr("Keep the %1 newest backups of each project").arg(keep));
}

void BackupSettingsView::refreshFolder()
{
    const QString path = QDir::toNativeSeparators(folder());
    const QString shown = displayedPath(path, QDir::homePath());
    // Eliding the middle keeps the start of the path and the folder's own name readable; the
    // tooltip carries the path in full.
    m_path->setText(m_path->fontMetrics().elidedText(shown, Qt::ElideMiddle, PathWidth));
    m_path->setToolTip(path);
    m_reset->setVisible(Backups::hasChosenBackupsFolder());
}

void BackupSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first tick comes a second after the start, so the text is brought up to date here before
    // it is seen.
    refreshLastBackup();
    m_lastBackupTick->start();
}

void BackupSettingsView::hideEvent(QHideEvent* event)
{
    m_lastBackupTick->stop();
    QWidget::hideEvent(event);
}

void BackupSettingsView::refreshLastBackup()
{
    // An invalid date stands for no backup so far, and is shown in the secondary tone.
    const QDateTime last = m_scheduler.lastBackupDate();
    m_lastBackup->setText(last.isValid() ? LocaleDates::relative(last, Clock::current().now()) : tr("None yet"));
    TextStyles::setTextTone(m_lastBackup, last.isValid() ? TextTone::primary : TextTone::secondary);
}

void BackupSettingsView::refreshStatus()
{
    refreshLastBackup();
    if (m_scheduler.lastError().isEmpty())
        m_lastError->clear();
    else
        m_lastError->showError(tr("Last backup failed: %1").arg(m_scheduler.lastError()));
    const bool busy = m_scheduler.isBackingUp();
    m_backUpNow->setEnabled(!busy);
    m_progress->setVisible(busy);
    m_result->setText(m_backUpResult);
    // While a backup runs, the busy bar takes the place of the result text. An empty result, as
    // after a failure, leaves no label behind.
    m_result->setVisible(!busy && !m_backUpResult.isEmpty());
}

void BackupSettingsView::chooseFolder()
{
    // The desktop panel is made on first use and only if none was set. m_ownPanel owns that one; a
    // panel given to setFolderPanel() stays its caller's to keep alive.
    if (!m_panel) {
        m_ownPanel = std::make_unique<FileDialogFolderPanel>(this);
        m_panel = m_ownPanel.get();
    }
    const Backups::FolderChoice choice = Backups::chooseBackupsFolder(*m_panel, m_scheduler.libraryRoot());
    // When the choice brings neither a refusal nor a folder, an earlier refusal stays on show.
    if (!choice.refusal.isEmpty())
        m_folderRefusal->showError(choice.refusal);
    else if (choice.folder)
        m_folderRefusal->clear();
    refreshFolder();
}

void BackupSettingsView::showFolder()
{
    const QString path = folder();
    // Comes first so that the file manager is not pointed at a folder that has yet to be made.
    ProjectStore::ensureDirectory(path);
    FileManager::showItem(path);
}

void BackupSettingsView::resetFolder()
{
    Backups::resetBackupsFolder();
    m_folderRefusal->clear();
    refreshFolder();
}

void BackupSettingsView::backUpNow()
{
    // Cleared and refreshed before the start, so an earlier "Backed Up" cannot be taken for the
    // outcome of this run.
    m_backUpResult.clear();
    refreshStatus();
    // The callback may run after the settings window is gone; the QPointer is null by then and the
    // result is dropped.
    m_scheduler.backUpNow([self = QPointer(this)](const BackupScheduler::BackUpNowResult& result) {
        if (!self)
            return;
        // A failure sets no text here: its message comes from the scheduler's lastError(), read in
        // refreshStatus().
        if (result.ok())
            self->m_backUpResult = tr("Backed Up");
        self->refreshStatus();
    });
}
