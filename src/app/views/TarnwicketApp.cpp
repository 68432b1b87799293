#include "TarnwicketApp.h"

#include "AppGuidance.h"
#include "AppearanceController.h"
#include "BackupScheduler.h"
#include "BackupsFolder.h"
#include "BackupSettingsView.h"
#include "EditorController.h"
#include "EditorSettings.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "TiptapWebView.h"
#include "FeedbackSheet.h"
#include "FileDialogFolderPanel.h"
#include "FileDialogOpenPanel.h"
#include "DocumentImport.h"
#include "EbookPreviewView.h"
#include "FormatMenus.h"
#include "GuideProject.h"
#include "LeftoverWork.h"
#include "LibraryRoot.h"
#include "MainWindow.h"
#include "OnboardingState.h"
#include "OnboardingView.h"
#include "PortalColorScheme.h"
#include "ProcessActivity.h"
#include "QuitCoordinator.h"
#include "ReviewRules.h"
#include "SettingsView.h"
#include "StillSavingNotice.h"
#include "TypingPause.h"
#include "ProjectStore.h"
#include "Updater.h"
#include "UserDefaults.h"
#include "ViewMenus.h"
#include "WindowContext.h"
#include "WindowRegistry.h"
#include "WorkspaceCommands.h"
#include "WritingStatisticsView.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QDesktopServices>
#include <QWebEnginePage>

TarnwicketApp::TarnwicketApp(QObject* parent)
    : QObject(parent)
    , m_settings(std::make_unique<EditorSettings>())
    , m_editorController(std::make_unique<EditorController>())
    , m_desktopScheme(std::make_unique<PortalColorScheme>())
    , m_appearance(std::make_unique<AppearanceController>(*m_desktopScheme))
    , m_folderPanel(std::make_unique<FileDialogFolderPanel>())
    , m_openPanel(std::make_unique<FileDialogOpenPanel>())
    , m_windows(std::make_unique<WindowRegistry>())
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_onboarding(std::make_unique<OnboardingState>(*m_network))
    , m_typingPause(std::make_unique<TypingPause>())
{
    QuitCoordinator::Hooks hooks;
    // The quit's own road to the page, apart from the window's commands: a
    // command waiting for a slow page does not hold the quit up. No one is
    // left to hear that keys may be missing, so they are waited for as long
    // as the page's answer.
    hooks.flushEditor = [this](std::chrono::milliseconds bound, std::function<void()> done) {
        // On the way out, what the window held back for a command still
        // waiting goes to the page first, so that its flush takes it in
        // too. A session's save request changes nothing of that.
        if (m_mainWindow && m_quit->isQuitting())
            m_mainWindow->handOverHeldInput();
        m_editorController->flushActiveEditor(
            bound, [done = std::move(done)](TiptapBridge::FlushOutcome) { done(); },
            TiptapBridge::LateKeys::withinBound);
    };
    hooks.deliverPendingEdits = [this] {
        // What the host holds of a page it stopped waiting for.
        m_editorController->deliverHeldChange();
        // On the way out the editor pane goes, and with it whatever its
        // editors still hold; a session's save request leaves it be.
        if (m_mainWindow && m_quit->isQuitting()) {
            m_mainWindow->takeDownEditor();
            // Files handed over while the writer typed on up to the quit
            // still go into the library, unshown: the launch that handed
            // them over has ended as if they had opened.
            for (const QString& path : std::exchange(m_filesAwaitingPause, {}))
                m_mainWindow->openURL(path, ContentView::AfterImport::stayPut);
        }
        // Manifests and snapshots still being written on the writer's thread
        // reach the disk before anything (the backup on quit) reads the library.
        ProjectStore::finishBackgroundWrites();
    };
    hooks.pageIsWorking = [this, activity = std::make_shared<std::optional<ProcessActivity>>()] {
        const qint64 pid = editorRendererPid();
        if (pid <= 0)
            return false;
        if (!*activity || (*activity)->pid() != pid)
            activity->emplace(pid);
        return (*activity)->workedSinceLastLook();
    };
    hooks.showStillSaving = [this](std::function<void()> quitNow) { showStillSaving(std::move(quitNow)); };
    m_quit = std::make_unique<QuitCoordinator>(std::move(hooks));
    m_windows->setEbookPreviewContent([](Workspace& workspace, const EbookPreviewTarget& target) {
        return new EbookPreviewView(workspace, target, UserDefaults::standard());
    });

    m_windows->setSettingsContent([this] {
        UserDefaults& defaults = UserDefaults::standard();
        return new SettingsView(*m_settings, *m_appearance, defaults,
                                new BackupSettingsView(BackupScheduler::shared(), defaults));
    });
    m_windows->setStatisticsContent([this](Workspace& workspace) {
        auto* view = new WritingStatisticsView(workspace, [this] { m_windows->openSettings(); });
        const auto followGoals = [view, settings = m_settings.get()] {
            view->setGoals({settings->dailyGoal(), settings->weeklyGoal()});
        };
        followGoals();
        connect(m_settings.get(), &EditorSettings::changed, view, followGoals);
        return view;
    });

    // The look is set before any window exists.
    m_appearance->apply(AppAppearance::stored());
    m_appearance->follow(*m_settings);
    Updater::shared();
    connect(&Updater::shared(), &Updater::answered, this, [this](const Updater::Answer& answer) {
        QWidget* parent = firstWindow();
        switch (answer.kind) {
        case Updater::Answer::Kind::noFeed:
            QMessageBox::information(parent, tr("Check for Updates"),
                                     tr("Tarnwicket's updates come with the package it was installed from."));
            break;
        case Updater::Answer::Kind::failed:
            QMessageBox::warning(parent, tr("Check for Updates"),
                                 tr("Couldn't check for updates: %1").arg(answer.problem));
            break;
        case Updater::Answer::Kind::newest:
            QMessageBox::information(parent, tr("Check for Updates"),
                                     tr("Tarnwicket %1 is the newest version.").arg(QApplication::applicationVersion()));
            break;
        case Updater::Answer::Kind::newer: {
            QMessageBox box(QMessageBox::Information, tr("Check for Updates"),
                            tr("Tarnwicket %1 is available.").arg(answer.release->version), QMessageBox::NoButton,
                            parent);
            box.setInformativeText(answer.release->notes);
            QPushButton* open = box.addButton(tr("Open the Release Page"), QMessageBox::AcceptRole);
            box.addButton(tr("Later"), QMessageBox::RejectRole);
            box.exec();
            if (box.clickedButton() == open)
                QDesktopServices::openUrl(answer.release->url);
            break;
        }
        }
    });
}

TarnwicketApp::~TarnwicketApp()
{
    // The window goes first: its editor delivers its waiting edit.
    delete m_mainWindow.data();
    delete m_firstRun.data();
}

qint64 TarnwicketApp::editorRendererPid() const
{
    EditorView* editor = m_mainWindow ? m_mainWindow->detail().editorView() : nullptr;
    return editor ? editor->webView()->page()->renderProcessPid() : 0;
}

void TarnwicketApp::showStillSaving(std::function<void()> quitNow)
{
    auto* notice = new StillSavingNotice(std::move(quitNow), firstWindow());
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
}

bool TarnwicketApp::onboardingCompleted() const
{
    return m_onboarding->isCompleted();
}

MainWindow* TarnwicketApp::mainWindow() const
{
    return m_mainWindow;
}

QWidget* TarnwicketApp::firstWindow() const
{
    if (m_mainWindow)
        return m_mainWindow;
    return m_firstRun;
}

void TarnwicketApp::start()
{
    if (onboardingCompleted()) {
        LibraryRoot root(*m_folderPanel, messageBoxAlert());
        loadLibrary(root.resolveWorkspaceRoot());
    } else {
        auto* firstRun = new OnboardingView(
            *m_onboarding, *m_folderPanel, [this](const QString& folder) { openWorkspace(folder); },
            [this] { finishOnboarding(); });
        m_firstRun = firstRun;
        m_firstRun->setAttribute(Qt::WA_DeleteOnClose);
        // Closed by the writer, the first run ends the program as a quit
        // does; replaced by the main window, it ends nothing.
        connect(firstRun, &OnboardingView::closing, this, [this] {
            if (!m_mainWindow)
                m_quit->requestQuit();
        });
        m_firstRun->show();
    }
    showMainWindowWhenReady();
    Updater::shared().checkQuietly();
}

void TarnwicketApp::openWorkspace(const QString& folder)
{
    if (m_workspace)
        return;
    loadLibrary(folder);
    showMainWindowWhenReady();
}

void TarnwicketApp::finishOnboarding()
{
    if (!m_workspace) {
        LibraryRoot root(*m_folderPanel, messageBoxAlert());
        loadLibrary(root.resolveWorkspaceRoot());
    }
    showMainWindowWhenReady();
}

void TarnwicketApp::loadLibrary(const QString& root)
{
    m_workspace = ProjectStore::loadWorkspace(root);
    LeftoverWork::removeInBackground(root, Backups::currentBackupsFolder(root));
    DocumentActions::ensureStarterProjects(*m_workspace);
    m_windows->setWorkspace(m_workspace.get());
}

void TarnwicketApp::showMainWindowWhenReady()
{
    if (m_mainWindow || !m_workspace || !onboardingCompleted())
        return;
    ContentView::Services services;
    m_guidance = std::make_unique<AppGuidance>(m_workspace, *m_settings, ReviewRules::writeReviewURL(),
                                               [](const QUrl& url) { QDesktopServices::openUrl(url); });
    services.guidance = m_guidance.get();
    services.openPanel = m_openPanel.get();
    services.importFiles = [](const QStringList& paths, const ProjectPtr& project, const GroupPtr& group) {
        DocumentImporter::ImportResult result = DocumentImporter::importFiles(paths, project, group);
        return ImportOutcome{result.sheets, result.failures};
    };
    services.openEbookPreview = [this](const EbookPreviewTarget& target) { m_windows->openEbookPreview(target); };
    services.startBackups = [this](FlushPendingEdit flush) { BackupScheduler::shared().start(m_workspace, flush); };
    services.backUpNow = [](std::function<void(bool)> done) {
        BackupScheduler::shared().backUpNow(
            [done](const BackupScheduler::BackUpNowResult& result) { done(result.ok()); });
    };
    services.isBackingUp = [] { return BackupScheduler::shared().isBackingUp(); };
    m_mainWindow = new MainWindow(*m_workspace, *m_editorController, *m_settings, std::move(services));
    m_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_guidance->attach(*m_mainWindow);
    m_mainWindow->context().showWritingStatistics = [this] { m_windows->openWritingStatistics(); };
    connect(m_mainWindow, &MainWindow::closing, this, [this] { m_quit->requestQuit(); });
    m_mainWindow->context().openSettings = [this] { m_windows->openSettings(); };
    m_mainWindow->setDark(m_appearance->isDark());
    connect(m_appearance.get(), &AppearanceController::darkChanged, m_mainWindow, &MainWindow::setDark);
    makeMenus();
    if (m_firstRun)
        m_firstRun->close();
    m_mainWindow->show();
    const QStringList waiting = std::exchange(m_filesBeforeWindow, {});
    for (const QString& path : waiting)
        m_mainWindow->openURL(path);
}

void TarnwicketApp::makeMenus()
{
    m_formatMenus = new FormatMenus(*m_editorController, m_mainWindow);
    m_viewMenus = new ViewMenus(*m_settings, *m_editorController, m_mainWindow);
    WorkspaceCommands::AppActions app;
    app.sendFeedback = [this] { setShowFeedback(true); };
    app.productPage = ReviewRules::writeReviewURL().toString();
    app.about = [this] {
        QMessageBox::about(firstWindow(), tr("About Tarnwicket"),
                           tr("Tarnwicket %1").arg(QApplication::applicationVersion()));
    };
    app.checkForUpdates = [] { Updater::shared().checkForUpdates(); };
    app.quit = [this] { m_quit->requestQuit(); };
    app.openSettings = [this] { m_windows->openSettings(); };
    m_commands = new WorkspaceCommands(*m_mainWindow->menuBar(), *m_formatMenus, *m_viewMenus, app, m_mainWindow);
    m_commands->setWindow(&m_mainWindow->content());
    connect(&BackupScheduler::shared(), &BackupScheduler::isBackingUpChanged, m_commands,
            &WorkspaceCommands::refresh);
}

void TarnwicketApp::openFiles(const QStringList& paths)
{
    if (m_mainWindow) {
        // Shown at once, the file would take the editor mid-word: the rest
        // of the word would go to its sheet.
        m_filesAwaitingPause.append(paths);
        if (!paths.isEmpty())
            m_typingPause->whenPaused([this] { openFilesAwaitingPause(); });
    } else {
        // They open in the library's window, once the first run has made it.
        m_filesBeforeWindow.append(paths);
    }
    // The window the writer works in comes forward, the first run's included.
    if (QWidget* window = firstWindow()) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void TarnwicketApp::openFilesAwaitingPause()
{
    // A quit under way imports them without showing them.
    if (!m_mainWindow || m_quit->isQuitting())
        return;
    for (const QString& path : std::exchange(m_filesAwaitingPause, {}))
        m_mainWindow->openURL(path);
}

void TarnwicketApp::setShowFeedback(bool show)
{
    if (m_showFeedback == show)
        return;
    m_showFeedback = show;
    if (!show) {
        if (m_feedback)
            m_feedback->close();
        return;
    }
    if (!m_mainWindow)
        return;
    // A new, empty form each time.
    auto* sheet = new FeedbackSheet(FeedbackForm::configuredEndpoint(), *m_network, m_mainWindow);
    m_feedback = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this] { m_showFeedback = false; });
    sheet->open();
}
