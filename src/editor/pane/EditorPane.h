#pragma once

#include "AtomicFile.h"
#include "ModelPtr.h"
#include "TiptapTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class EditorController;
class EditorSettings;
class TiptapBridge;
class Workspace;

// What the editor pane does for one sheet, without its widgets: it saves
// every content report of the page (the save road), keeps what the page
// reports for the pane to show (statistics, outline, the link and annotation
// requests, the hint to select text first) and carries the sheet's notices.
// The view shows this state and forwards the page's bridge with attach().
// Main thread only.
class EditorPane : public QObject {
    Q_OBJECT
public:
    EditorPane(SheetPtr sheet, ProjectPtr project, EditorController& controller, EditorSettings& settings,
               QObject* parent = nullptr);
    ~EditorPane() override;

    const SheetPtr& sheet() const { return m_sheet; }
    const ProjectPtr& project() const { return m_project; }

    // "<UPPER-CASE UUID>#<contentRevision>": the editor reloads the page
    // whenever this changes, which typing never does.
    static QString documentID(const SheetRef& sheet);
    QString documentID() const { return documentID(*m_sheet); }

    // The label over the editor: "3 of 120 Words" while a selection has words
    // or characters, else "1 Word" or "<n> Words".
    static QString wordCountText(const TiptapStats& stats);
    QString wordCountText() const { return wordCountText(m_stats); }

    // Makes the bridge the active editor's and routes its reports here; when
    // it is released, it stops being the active one unless a newer editor
    // took its place. Any earlier bridge stops reporting here.
    void attach(TiptapBridge* bridge);
    // Stops hearing the bridge, which another sheet's pane takes over; the
    // active editor stays as it is.
    void detach();
    // Where a sheet the editor has left is looked up when its last words come
    // after the switch; without one, in this pane's project only.
    void setLibrary(const Workspace* library) { m_library = library; }

    // The save road for one content report: writes the sheet's files,
    // restarts auto-naming and hands the text to the automatic snapshot on
    // the store's writer thread; then, on the pane's worker thread, counts
    // the words; back on this thread, in the order of the saves, it dates the
    // sheet, records growth in the writing activity and hands the manifest to
    // the writer's thread, whose result comes back as a save problem or its
    // end. When the
    // HTML file cannot be written, neither the count nor the date nor the activity change and a
    // save problem stays on show until a later write succeeds.
    void handleContentChanged(const QString& html, const QString& json);
    // Whether a save still has work on the worker thread or the writer's,
    // or waiting to be applied.
    bool isSaving() const { return m_savesUnderway > 0; }
    // Waits for the worker and the writer's thread and applies everything
    // they found (also done when the pane goes away, so no count or snapshot
    // is lost).
    void finishSaves();
    // Runs the save road again for the report whose HTML could not be
    // written, or saves the manifest again, at once, when only that failed.
    void retrySave();
    QString saveProblem() const { return m_saveProblem; }

    // Why the sheet opened unsaveable; set by the view when it loads the file.
    QString loadProblem() const { return m_loadProblem; }
    void setLoadProblem(const QString& problem);
    // Counts the text the sheet's file held as the view loaded it, on the
    // worker, before any save's count: a file changed outside the program
    // gets its count, so the card and the row show its words, not those from
    // before. The manifest is saved when the count changed; no writing
    // activity is recorded, as the writer wrote nothing here.
    void countLoadedText(const QString& html);

    TiptapStats stats() const { return m_stats; }
    DocumentOutline outline() const { return m_outline; }
    std::optional<LinkRequest> linkRequest() const { return m_linkRequest; }
    std::optional<AnnotationRequest> annotationRequest() const { return m_annotationRequest; }
    bool showsSelectTextHint() const { return m_showSelectTextHint; }

    void handleLinkRequest(const LinkRequest& request);
    // Without a selection and a note there is nothing to annotate: the hint
    // shows instead of the annotation dialog.
    void handleAnnotationRequest(const AnnotationRequest& request);
    void dismissLinkRequest();
    void dismissAnnotationRequest();
    void dismissSelectTextHint();

    // Results of the dialogs, sent to the active editor (dropped without one).
    void applyLink(const QString& href, const std::optional<QString>& text);
    void applyAnnotation(const QString& note);

    // Called when typewriter mode is turned on after the pane was made, so the
    // tip that suggests it goes away.
    void setTypewriterTipInvalidator(std::function<void()> invalidate);

signals:
    void statsChanged();
    void outlineChanged();
    void linkRequestChanged();
    void annotationRequestChanged();
    void selectTextHintChanged();
    void noticeChanged();

private:
    void setSaveProblem(const QString& problem);
    // The report of a document the bridge no longer shows goes to the save
    // road of its sheet, while that sheet still holds the text the editor
    // loaded (one replaced since keeps its new text).
    void saveLeftDocument(const QString& documentId, const QString& html, const QString& json);
    void saveManifest();
    void saveManifestInBackground();
    void showManifestResult(const AtomicFile::Result& saved);
    void startWorkerPart(const QString& html, bool written);
    void applyCount(qint64 newCount);
    void settingsChanged();

    SheetPtr m_sheet;
    ProjectPtr m_project;
    EditorController& m_controller;
    EditorSettings& m_settings;
    QPointer<TiptapBridge> m_bridge;
    const Workspace* m_library = nullptr;
    TiptapStats m_stats;
    DocumentOutline m_outline;
    std::optional<LinkRequest> m_linkRequest;
    std::optional<AnnotationRequest> m_annotationRequest;
    bool m_showSelectTextHint = false;
    QString m_saveProblem;
    QString m_loadProblem;
    // Whether the project's manifest failed to save after the last text save.
    bool m_manifestUnsaved = false;
    // The report whose HTML could not be written, kept for a retry.
    std::optional<std::pair<QString, QString>> m_unsaved;
    // One thread, so the saves' work is done and applied in order.
    QThreadPool m_worker;
    // Work on the worker or the writer's thread not yet applied.
    int m_savesUnderway = 0;
    // Content reports handled so far; a manifest result that a later one
    // overtook is not shown.
    quint64 m_textSaves = 0;
    bool m_typewriter;
    std::function<void()> m_invalidateTypewriterTip;
};
