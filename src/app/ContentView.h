#pragma once

#include "EbookPreviewTarget.h"
#include "EditorFlushQueue.h"
#include "ExportTarget.h"
#include "IndexCards.h"
#include "InsertionTarget.h"
#include "ModelQueries.h"
#include "Navigation.h"
#include "PendingEdit.h"
#include "RenameRequest.h"
#include "SplitParts.h"
#include "VersionNotice.h"
#include "WorkspaceCommandActions.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class EditorController;
class EditorSettings;
class OpenPanel;
class WindowGuidance;

// A Scrivener project or backup waiting for its import dialog. Each request
// has an id of its own, so choosing the same project again opens it again.
struct ScrivenerImportRequest {
    QUuid id;
    QString path;

    bool operator==(const ScrivenerImportRequest&) const = default;
};

// The sheet whose version history is open.
struct VersionHistoryRequest {
    SheetPtr sheet;
    ProjectPtr project;

    bool operator==(const VersionHistoryRequest&) const = default;
};

// What became of documents handed to the importer.
struct ImportOutcome {
    QList<SheetPtr> sheets;  // one per readable file, in order
    QStringList failures;    // one message per file that failed, in order
};

// The main window without its widgets: the navigation state (sidebar
// selection, selected sheets and groups, detail mode, card trail, layout),
// the dialogs it presents as state, and the actions the columns, the board,
// the editor and the menus call. The window shows this state and changes it
// only through these actions; tests drive it without a window. Main thread.
class ContentView final : public QObject {
    Q_OBJECT
public:
    // What the window reaches outside itself; each has a stand-in or does
    // nothing until the part of the program behind it is there.
    struct Services {
        WindowGuidance* guidance = nullptr;  // none: the inert default
        OpenPanel* openPanel = nullptr;
        std::function<void(const EbookPreviewTarget&)> openEbookPreview;
        // Starts the hourly backups with the editor flush.
        std::function<void(FlushPendingEdit)> startBackups;
        // Backs up every project now; calls back with whether it worked.
        std::function<void(std::function<void(bool ok)>)> backUpNow;
        std::function<bool()> isBackingUp;
        std::function<ImportOutcome(const QStringList& paths, const ProjectPtr&, const GroupPtr&)> importFiles;
        std::function<void(const ExportTarget&)> print;
    };

    // The split view's two visibilities the window uses.
    enum class ColumnVisibility { all, listAndDetail };

    ContentView(Workspace& workspace, EditorController& editorController, EditorSettings& settings,
                Services services, QObject* parent = nullptr);
    ~ContentView() override;

    Workspace& workspace() const { return m_workspace; }
    EditorController& editorController() const { return m_editorController; }

    // State.
    std::optional<SidebarSelection> sidebarSelection() const { return m_sidebarSelection; }
    QSet<QUuid> selectedSheetIDs() const { return m_selectedSheetIDs; }
    ColumnVisibility columnVisibility() const { return m_columnVisibility; }
    QString searchText() const { return m_searchText; }
    bool editorOnly() const { return m_editorOnly; }
    DetailMode detailMode() const { return m_detailMode; }
    QList<QUuid> cardTrail() const { return m_cardTrail; }
    QSet<QUuid> selectedGroupIDs() const { return m_selectedGroupIDs; }
    std::optional<QList<QUuid>> pendingCardTrail() const { return m_pendingCardTrail; }
    QHash<QUuid, QUuid> lastEditedSheet() const { return m_lastEditedSheet; }
    bool launchSelectionPending() const { return m_launchSelectionPending; }
    bool showNewProject() const { return m_showNewProject; }
    std::optional<ExportTarget> exportRequest() const { return m_exportRequest; }
    std::optional<QString> exportError() const { return m_exportError; }
    std::optional<QString> importMessage() const { return m_importMessage; }
    // Why the last binder operation could not write all it made.
    std::optional<QString> saveError() const { return m_saveError; }
    bool showTranscribe() const { return m_showTranscribe; }
    std::optional<ScrivenerImportRequest> scrivenerImport() const { return m_scrivenerImport; }
    std::optional<VersionHistoryRequest> versionHistory() const { return m_versionHistory; }
    std::optional<VersionNotice> versionNotice() const { return m_versionNotice; }
    bool showWhatsNew() const { return m_showWhatsNew; }
    RenameRequest rename() const { return m_rename; }

    // Setters the columns and dialogs use; each runs the window's reaction to
    // the change (none when the value is the same).
    void setSidebarSelection(const std::optional<SidebarSelection>& selection);
    void setSelectedSheetIDs(const QSet<QUuid>& ids);
    void setColumnVisibility(ColumnVisibility visibility);
    void setEditorOnly(bool editorOnly);
    void setSearchText(const QString& text);
    void setShowNewProject(bool show);
    void setExportRequest(const std::optional<ExportTarget>& request);
    void setExportError(const std::optional<QString>& message);
    void setImportMessage(const std::optional<QString>& message);
    void setSaveError(const std::optional<QString>& message);
    void setShowTranscribe(bool show);
    void setScrivenerImport(const std::optional<ScrivenerImportRequest>& request);
    void setVersionHistory(const std::optional<VersionHistoryRequest>& request);
    void setVersionNotice(const std::optional<VersionNotice>& notice);
    void setShowWhatsNew(bool show);
    void setRename(const RenameRequest& request);

    // Derived values, computed on every call (a library row's or a tag's sorted sheets
    // are kept until the model changes them).
    std::optional<IndexCards::Location> boardLocation() const;
    // Whether the sidebar selection has a board; cheap, unlike boardLocation.
    bool hasBoard() const;
    DetailMode effectiveDetailMode() const;
    ColumnLayout currentLayout() const;
    // The one selected sheet and its project (tree first, then trash).
    std::optional<SheetInProject> editorSheet() const;
    // What tells one card board from another: a new one for another sidebar
    // row or another trail; the same while only the card selection changes.
    struct CardBoardID {
        std::optional<SidebarSelection> selection;
        QList<QUuid> trail;
        bool operator==(const CardBoardID&) const = default;
    };
    CardBoardID cardBoardID() const;
    std::optional<ShownCards> shownCards() const;
    // The sheet Split at Cursor acts on.
    std::optional<SheetInProject> splitTarget() const;
    // Where New Sheet and New Group put items.
    std::optional<InsertionTarget> commandTarget() const;
    // The selected sheets outside the guide, in library then binder order.
    QList<SheetInProject> editableSelection() const;
    std::optional<std::pair<ProjectPtr, GroupPtr>> boardGroupTarget() const;
    bool hasExportableSelection() const;
    std::optional<ExportTarget> exportTargetForSelection() const;
    std::optional<EbookPreviewTarget> ebookPreviewTarget() const;
    // The multi-selection summary: the selected ids and the words of those in a binder.
    qint64 selectedWords() const;

    // Navigation and selection.
    void setDetailMode(DetailMode mode);
    void showIndexCards(const ProjectPtr& project, const GroupPtr& group);
    void selectOnCards(const QSet<QUuid>& sheetIDs, const QSet<QUuid>& groupIDs);
    void openSheetInEditor(const SheetPtr& sheet);
    void openGroupOnCards(const GroupPtr& group);
    void showCardTrail(int index);
    void openNotes(const SheetPtr& sheet);
    void rememberEditedSheet(const SheetPtr& sheet, const ProjectPtr& project);
    void showProject(const QUuid& projectID);
    void selectProject(const ProjectPtr& project);

    // Layout.
    void applyColumnLayout(ColumnLayout layout);
    void restoreSavedLayout();

    // Start: the backups, then the launch selection, the reminder upkeep and
    // the what's-new sheet a second later.
    void start();
    void applyLaunchSelection();

    // Creating, splitting, duplicating.
    void createSheet(const ProjectPtr& project, const GroupPtr& group);
    void createGroup(const ProjectPtr& project, const GroupPtr& group);
    void duplicateSelection(const QList<SheetInProject>& sheets);
    void splitAtCursor();
    void applySplitResult(const std::optional<SplitParts>& parts, const SheetPtr& sheet, const ProjectPtr& project);

    // Import.
    enum class AfterImport { showImported, stayPut };
    // Each file becomes a sheet, a Scrivener project a project after the
    // writer agreed; shown, the imported sheets are selected. Left unshown,
    // nothing moves under the writer and a Scrivener project is left out.
    void openURLs(const QStringList& paths, AfterImport after = AfterImport::showImported);
    // The place imported sheets go; a project "Imported" is made when there
    // is none. The error says why that failed.
    std::optional<InsertionTarget> importTarget(QString* error = nullptr);
    void selectImported(const QSet<QUuid>& ids, const ProjectPtr& project, const GroupPtr& group);
    void chooseFilesToImport();
    void chooseScrivenerProject();
    // Asks the open panel for one recording; empty when cancelled.
    QString chooseRecording();
    // Makes a sheet of a transcription; returns why its text could not be
    // written (the sheet is then not kept) or the project not saved, else
    // empty.
    QString finishTranscription(const QString& html, const QString& title);

    // Export, preview, print, versions, backups.
    void requestExport(const ExportTarget& target);
    void exportSelection();
    void exportSucceeded();
    void exportFailed(const QString& message);
    void previewAsEbook();
    // Opens the preview of the target after the editor's last words are saved.
    void openEbookPreview(const EbookPreviewTarget& target);
    void printSelection();
    void saveVersion(const SheetPtr& sheet, const ProjectPtr& project);
    void showVersionHistory(const SheetPtr& sheet, const ProjectPtr& project);
    void backUpNow();
    // Runs the command once the editor on screen has delivered the writer's
    // last words, the page's last keys included: every command of the window
    // that reads or replaces what the editor shows goes this way, saying
    // which command it is.
    void afterEditorFlush(FlushedCommand what, EditorFlushQueue::Command command);
    EditorFlushQueue& flushQueue() { return m_flushQueue; }
    // Delivers what the editor on screen holds without asking its page: for
    // work that runs after afterEditorFlush() (the window context's
    // flushPendingEdit).
    FlushPendingEdit editorFlush();

    WorkspaceCommandActions commandActions();

signals:
    // Any state changed; the window and the menus read what they show again.
    void changed();

private:
    void sidebarSelectionChanged();
    void selectedSheetsChanged(const QSet<QUuid>& ids);
    void singleSheetChanged(const std::optional<QUuid>& id);
    void persistLayout();
    void reportSaveError(const QString& error);
    void duplicateNow(const QList<SheetInProject>& sheets);
    void selectLaunchSheet(const QUuid& sheetID);
    void launchTasks();
    void updateSingleSheet();
    WindowGuidance& guidance() const;

    Workspace& m_workspace;
    EditorController& m_editorController;
    EditorSettings& m_settings;
    Services m_services;
    // All Sheets', Recent's and a tag's cards, kept while the model leaves them be.
    LibrarySheetLists m_librarySheets;
    EditorFlushQueue m_flushQueue;

    std::optional<SidebarSelection> m_sidebarSelection;
    QSet<QUuid> m_selectedSheetIDs;
    std::optional<QUuid> m_singleSheet;
    ColumnVisibility m_columnVisibility = ColumnVisibility::all;
    QString m_searchText;
    bool m_editorOnly = false;
    DetailMode m_detailMode = DetailMode::editor;
    QList<QUuid> m_cardTrail;
    QSet<QUuid> m_selectedGroupIDs;
    bool m_selectingOnCards = false;
    std::optional<QList<QUuid>> m_pendingCardTrail;
    QHash<QUuid, QUuid> m_lastEditedSheet;
    bool m_showNewProject = false;
    std::optional<ExportTarget> m_exportRequest;
    std::optional<QString> m_exportError;
    std::optional<QString> m_importMessage;
    std::optional<QString> m_saveError;
    bool m_showTranscribe = false;
    std::optional<ScrivenerImportRequest> m_scrivenerImport;
    std::optional<VersionHistoryRequest> m_versionHistory;
    std::optional<VersionNotice> m_versionNotice;
    bool m_showWhatsNew = false;
    RenameRequest m_rename;
    bool m_launchSelectionPending = false;
    bool m_started = false;
};
