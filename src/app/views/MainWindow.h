#pragma once

#include "ContentView.h"
#include "EditorView.h"

#include <QMainWindow>
#include <QPointer>

class ContentListColumn;
class SidebarColumn;
class DetailColumn;
class ExportDispatcher;
class ExportSheet;
class FileDialogSavePanel;
class NoticeBadge;
class PrintDialog;
class VersionHistoryView;
class QAction;
class QDialog;
class QMessageBox;
class QSplitter;
class QToolBar;
class WindowContext;

// The main window: sidebar, binder list and detail column side by side in a
// splitter, or the detail column alone with "Show Columns" over it. It shows
// ContentView's state, fills the window context its views read, and
// presents the dialogs the state asks for.
class SavePanel;
class ScrivenerImportSheet;
class TranscribeAudioSheet;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The controller and the settings outlive the window.
    MainWindow(Workspace& workspace, EditorController& controller, EditorSettings& settings,
               ContentView::Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView& content() const { return *m_content; }
    WindowContext& context() const { return *m_context; }
    DetailColumn& detail() const { return *m_detail; }
    SidebarColumn* sidebarColumn() const { return m_sidebar; }
    ContentListColumn* listColumn() const { return m_list; }
    QAction* showColumnsAction() const { return m_showColumns; }

    void setDark(bool dark);
    // The editor pane goes, delivering what it still holds (the quit road).
    void takeDownEditor();
    // The program is ending: the keys held back for a waiting command go to
    // the editor's page now (those a list kept for it after a row click too,
    // the keyboard with them), and none are held from here on.
    void handOverHeldInput();
    // A file opened with the program while this window is open; shown once
    // imported unless `after` says to stay put (as on the way out).
    void openURL(const QString& pathOrUrl, ContentView::AfterImport after = ContentView::AfterImport::showImported);
    // Prints ask with this dialog from now on (the desktop's until set); it
    // outlives the window.
    void setPrintDialog(PrintDialog& dialog) { m_printDialog = &dialog; }
    // Exports ask where to save with this panel (the desktop's file dialog
    // until set); set before the first export, it outlives the window.
    void setSavePanel(SavePanel& panel) { m_savePanel = &panel; }

signals:
    // The writer closes the window: the program ends.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The keyboard where it is on its way to, for the flush queue.
    void settleKeyboard();
    void sync();
    void fillContext();
    void presentDialogs();
    // Shows a message box while `shown` holds, clearing it when closed.
    void presentAlert(QPointer<QMessageBox>& box, bool shown, const QString& title, const QString& text,
                      std::function<void()> clear);
    void presentNewProject();
    void presentWhatsNew();
    void presentScrivenerImport();
    void presentTranscribe();
    void presentVersionHistory();
    void presentExport();
    ContentView::Services withPrinting(ContentView::Services services);
    void printTarget(const ExportTarget& target);
    // Made on first use, with its progress window.
    ExportDispatcher& exporter();
    void showPrintFailure(const QString& reason);
    void presentRename();

    std::unique_ptr<ContentView> m_content;
    WindowContext* m_context;
    QSplitter* m_columns;
    SidebarColumn* m_sidebar;
    ContentListColumn* m_list;
    DetailColumn* m_detail;
    QAction* m_showColumns;
    QToolBar* m_toolbar;
    QPointer<QMessageBox> m_importAlert;
    QPointer<QMessageBox> m_exportAlert;
    QPointer<QMessageBox> m_saveAlert;
    QPointer<ExportSheet> m_exportSheet;
    // Made at the first export: the PDF renderer starts a web engine.
    std::unique_ptr<FileDialogSavePanel> m_fileDialogPanel;
    SavePanel* m_savePanel = nullptr;
    std::unique_ptr<ExportDispatcher> m_exporter;
    QPointer<QDialog> m_whatsNew;
    QPointer<TranscribeAudioSheet> m_transcribe;
    QPointer<ScrivenerImportSheet> m_scrivener;
    QPointer<VersionHistoryView> m_versionHistory;
    EditorSettings& m_settings;
    NoticeBadge* m_noticeBadge;
    QPointer<QWidget> m_newProject;
    QPointer<QWidget> m_rename;
    PrintDialog* m_printDialog;
};
