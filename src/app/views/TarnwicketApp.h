#pragma once

#include "ModelPtr.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class AppGuidance;
class QNetworkAccessManager;

class AppearanceController;
class QuitCoordinator;
class ColorSchemeSource;
class EditorController;
class EditorSettings;
class FileDialogFolderPanel;
class FileDialogOpenPanel;
class FormatMenus;
class MainWindow;
class OnboardingState;
class QWidget;
class TypingPause;
class ViewMenus;
class WindowRegistry;
class WorkspaceCommands;

// What lives for the whole run: the library (opened at most once), the one
// editor controller, the editor settings, the appearance, the first-run
// state, the feedback flag and the windows. Made once the QApplication
// exists; start() applies the appearance, opens the library when the first
// run is complete and shows the first window.
class TarnwicketApp final : public QObject {
    Q_OBJECT
public:
    explicit TarnwicketApp(QObject* parent = nullptr);
    ~TarnwicketApp() override;

    void start();

    Workspace* workspace() const { return m_workspace.get(); }
    EditorController& editorController() const { return *m_editorController; }
    EditorSettings& settings() const { return *m_settings; }
    AppearanceController& appearance() const { return *m_appearance; }
    WindowRegistry& windows() const { return *m_windows; }
    OnboardingState& onboarding() const { return *m_onboarding; }
    MainWindow* mainWindow() const;
    // The main window, or the first-run window before it.
    QWidget* firstWindow() const;
    bool onboardingCompleted() const;
    bool showFeedback() const { return m_showFeedback; }

    // The first run's access-granted action: opens the library there unless one is open.
    void openWorkspace(const QString& folder);
    // The first run's finish action: opens the resolved root unless a library is open.
    void finishOnboarding();
    // Files opened with the program, or handed over by a later launch; the
    // program's window comes forward, the first run's while that is shown (a
    // later launch given no files asks just that). While the writer types,
    // the files open once the keys pause.
    void openFiles(const QStringList& paths);
    void setShowFeedback(bool show);
    // The one quit road: File ▸ Quit, closing the main window, SIGTERM, SIGINT.
    QuitCoordinator& quitCoordinator() const { return *m_quit; }

private:
    void loadLibrary(const QString& root);
    void showMainWindowWhenReady();
    void makeMenus();
    void openFilesAwaitingPause();
    void showUpdateAnswer();
    // The process of the editor page on screen; 0 without one.
    qint64 editorRendererPid() const;
    // "Saving your last change…" while the quit waits for a page at work.
    void showStillSaving(std::function<void()> quitNow);

    std::unique_ptr<EditorSettings> m_settings;
    std::unique_ptr<EditorController> m_editorController;
    std::unique_ptr<ColorSchemeSource> m_desktopScheme;
    std::unique_ptr<AppearanceController> m_appearance;
    std::unique_ptr<FileDialogFolderPanel> m_folderPanel;
    std::unique_ptr<FileDialogOpenPanel> m_openPanel;
    std::unique_ptr<WindowRegistry> m_windows;
    // Lives for the run, so the survey and feedback under way finish after
    // their window closed.
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<OnboardingState> m_onboarding;
    std::unique_ptr<QuitCoordinator> m_quit;
    std::unique_ptr<AppGuidance> m_guidance;
    std::unique_ptr<TypingPause> m_typingPause;
    WorkspacePtr m_workspace;
    QPointer<MainWindow> m_mainWindow;
    QPointer<QWidget> m_firstRun;
    QPointer<QWidget> m_feedback;
    FormatMenus* m_formatMenus = nullptr;
    ViewMenus* m_viewMenus = nullptr;
    WorkspaceCommands* m_commands = nullptr;
    QStringList m_filesBeforeWindow;
    // Handed over while the writer typed, in the order they came.
    QStringList m_filesAwaitingPause;
    bool m_showFeedback = false;
};
