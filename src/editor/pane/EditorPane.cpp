#include "EditorPane.h"

#include "AutoNaming.h"
#include "Clock.h"
#include "EditorController.h"
#include "EditorSettings.h"
#include "Log.h"
#include "ProjectActivity.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "SheetTextForEditor.h"
#include "SnapshotFiles.h"
#include "SnapshotOperations.h"
#include "TiptapBridge.h"
#include "WordCounter.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

EditorPane::EditorPane(SheetPtr sheet, ProjectPtr project, EditorController& controller, EditorSettings& settings,
                       QObject* parent)
    : QObject(parent)
    , m_sheet(std::move(sheet))
    , m_project(std::move(project))
    , m_controller(controller)
    , m_settings(settings)
    , m_typewriter(settings.typewriter())
{
    connect(&m_settings, &EditorSettings::changed, this, &EditorPane::settingsChanged);
    m_worker.setMaxThreadCount(1);
}

EditorPane::~EditorPane()
{
    // Whoever listened may be half gone by now; the counts still reach the
    // manifest, which is on disk when the pane is gone.
    const QSignalBlocker quiet(this);
    finishSaves();
}

QString EditorPane::documentID(const SheetRef& sheet)
{
    return sheet.id().toString(QUuid::WithoutBraces).toUpper() + u'#' + QString::number(sheet.contentRevision());
}

QString EditorPane::wordCountText(const TiptapStats& stats)
{
    if (stats.selectionWords > 0 || stats.selectionChars > 0)
        return QCoreApplication::translate("EditorPane", "%1 of %2 Words")
            .arg(QString::number(stats.selectionWords), QString::number(stats.words));
    if (stats.words == 1)
        return QCoreApplication::translate("EditorPane", "1 Word");
    return QCoreApplication::translate("EditorPane", "%1 Words").arg(QString::number(stats.words));
}

void EditorPane::detach()
{
    if (m_bridge)
        disconnect(m_bridge, nullptr, this, nullptr);
    m_bridge = nullptr;
}

void EditorPane::attach(TiptapBridge* bridge)
{
    detach();
    m_bridge = bridge;
    m_controller.setActiveBridge(bridge);
    if (!bridge)
        return;
    connect(bridge, &TiptapBridge::contentChanged, this, &EditorPane::handleContentChanged);
    connect(bridge, &TiptapBridge::leftDocumentReported, this, &EditorPane::saveLeftDocument);
    connect(bridge, &TiptapBridge::statsReported, this, [this](const TiptapStats& stats) {
        m_stats = stats;
        emit statsChanged();
    });
    connect(bridge, &TiptapBridge::outlineReported, this, [this](const DocumentOutline& outline) {
        m_outline = outline;
        emit outlineChanged();
    });
    connect(bridge, &TiptapBridge::linkRequested, this, &EditorPane::handleLinkRequest);
    connect(bridge, &TiptapBridge::annotationRequested, this, &EditorPane::handleAnnotationRequest);
    connect(bridge, &TiptapBridge::spellCheckChanged, this, [this](bool on) { m_settings.setSpellCheck(on); });
    // A bridge handed from pane to pane keeps one hook to the controller.
    disconnect(bridge, nullptr, &m_controller, nullptr);
    connect(bridge, &TiptapBridge::readAloudStateChanged, &m_controller, &EditorController::updateReadAloudState);
    connect(bridge, &TiptapBridge::readAloudSettingsChanged, this, [this](const QString& voice, double rate) {
        m_settings.setReadAloudVoice(voice);
        m_settings.setReadAloudRate(rate);
    });
    // The controller outlives every pane; the release may come after this
    // pane is gone.
    connect(bridge, &TiptapBridge::released, &m_controller,
            [controller = &m_controller, bridge] { controller->releaseBridge(bridge); });
}

void EditorPane::saveLeftDocument(const QString& documentId, const QString& html, const QString& json)
{
    const QUuid id = QUuid::fromString(documentId.section(u'#', 0, 0));
    const QList<ProjectPtr> projects = m_library ? m_library->projects() : QList<ProjectPtr>{m_project};
    for (const ProjectPtr& project : projects) {
        const SheetPtr sheet = project ? project->sheet(id) : nullptr;
        if (!sheet)
            continue;
        if (documentID(*sheet) != documentId) {
            Log::warning(Log::Tiptap, u"the editor's last words for a sheet replaced since were not saved"_s);
            return;
        }
        // A file that could not be read opened unsaveable; it stays as it is.
        if (!readSheetForEditor(*sheet, *project).isSaveable()) {
            Log::warning(Log::Tiptap, u"the editor's last words for an unreadable sheet were not saved"_s);
            return;
        }
        // The sheet's own save road, as its pane had it; done once it goes.
        EditorPane road(sheet, project, m_controller, m_settings);
        road.handleContentChanged(html, json);
        return;
    }
    Log::warning(Log::Tiptap, u"the editor's last words for a sheet no longer in the library were not saved"_s);
}

void EditorPane::handleContentChanged(const QString& html, const QString& json)
{
    ++m_textSaves;
    const SheetWriteResult written = writeSheetFiles(*m_sheet, *m_project, html, json);
    if (!written.htmlError.isEmpty()) {
        // The file still holds the older text: counting or recording this
        // report would tell the writer it is saved. The next successful save
        // counts from the stored count, so no growth is lost.
        m_unsaved = std::pair{html, json};
        setSaveProblem(written.htmlError);
        startWorkerPart(html, false);
        return;
    }
    // The text is in its file. A sidecar that could not be written is told
    // as the text would be, and written again with the next change or Try
    // Again.
    if (written.jsonError.isEmpty())
        m_unsaved.reset();
    else
        m_unsaved = std::pair{html, json};
    setSaveProblem(written.jsonError);
    DocumentActions::scheduleAutoName(m_sheet, m_project);
    startWorkerPart(html, true);
}

// Counting a long sheet takes long enough to be felt between keys, so it
// runs on the worker and the count comes back in order; the automatic
// snapshot (comparing with the newest one, writing) goes to the store's
// writer thread, in save order. Neither touches a model object.
void EditorPane::startWorkerPart(const QString& html, bool written)
{
    if (written) {
        ++m_savesUnderway;
        m_worker.start([this, html] {
            const qint64 count = countWordsInHTML(html);
            QMetaObject::invokeMethod(
                this,
                [this, count] {
                    --m_savesUnderway;
                    applyCount(count);
                },
                Qt::QueuedConnection);
        });
    }
    ++m_savesUnderway;
    autoSnapshotInBackground(versionsFolderURL(*m_sheet, *m_project), html, Clock::current().now(), this,
                             [this] { --m_savesUnderway; });
}

void EditorPane::countLoadedText(const QString& html)
{
    ++m_savesUnderway;
    m_worker.start([this, html] {
        const qint64 count = countWordsInHTML(html);
        QMetaObject::invokeMethod(
            this,
            [this, count] {
                --m_savesUnderway;
                if (count == m_sheet->wordCount())
                    return;
                m_sheet->setWordCount(count);
                saveManifestInBackground();
            },
            Qt::QueuedConnection);
    });
}

void EditorPane::applyCount(qint64 newCount)
{
    SheetRef& sheet = *m_sheet;
    const qint64 delta = newCount - sheet.wordCount();
    if (delta != 0)
        sheet.setWordCount(newCount);
    sheet.setLastModifiedDate(Clock::current().now());
    if (delta > 0)
        GoalsManager::recordWords(delta, *m_project);
    saveManifestInBackground();
}

void EditorPane::finishSaves()
{
    m_worker.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    ProjectStore::finishBackgroundWrites();
}

// The manifest of a large project takes long to write; the writer's thread
// writes it while the main thread goes on, and its result comes back here.
void EditorPane::saveManifestInBackground()
{
    ++m_savesUnderway;
    ProjectStore::saveManifestInBackground(*m_project, this,
                                           [this, textSave = m_textSaves](const AtomicFile::Result& saved) {
                                               --m_savesUnderway;
                                               // A later text save has said how things stand since.
                                               if (textSave == m_textSaves)
                                                   showManifestResult(saved);
                                           });
}

void EditorPane::saveManifest()
{
    showManifestResult(ProjectStore::saveManifest(*m_project));
}

void EditorPane::showManifestResult(const AtomicFile::Result& saved)
{
    // The text is safe in its file, but the project's list (word count,
    // dates) is not: the writer is told, as for the text, and can try again.
    m_manifestUnsaved = !saved.ok();
    // A sidecar still unsaved keeps its notice until it is written.
    if (!m_unsaved)
        setSaveProblem(saved.error);
}

void EditorPane::retrySave()
{
    if (const auto unsaved = m_unsaved)
        handleContentChanged(unsaved->first, unsaved->second);
    else if (m_manifestUnsaved)
        saveManifest();
}

void EditorPane::setSaveProblem(const QString& problem)
{
    if (m_saveProblem == problem)
        return;
    m_saveProblem = problem;
    emit noticeChanged();
}

void EditorPane::setLoadProblem(const QString& problem)
{
    if (m_loadProblem == problem)
        return;
    m_loadProblem = problem;
    emit noticeChanged();
}

void EditorPane::handleLinkRequest(const LinkRequest& request)
{
    m_linkRequest = request;
    emit linkRequestChanged();
}

void EditorPane::handleAnnotationRequest(const AnnotationRequest& request)
{
    if (!request.hasSelection && request.note.isEmpty()) {
        m_showSelectTextHint = true;
        emit selectTextHintChanged();
        return;
    }
    m_annotationRequest = request;
    emit annotationRequestChanged();
}

void EditorPane::dismissLinkRequest()
{
    if (!m_linkRequest)
        return;
    m_linkRequest.reset();
    emit linkRequestChanged();
}

void EditorPane::dismissAnnotationRequest()
{
    if (!m_annotationRequest)
        return;
    m_annotationRequest.reset();
    emit annotationRequestChanged();
}

void EditorPane::dismissSelectTextHint()
{
    if (!m_showSelectTextHint)
        return;
    m_showSelectTextHint = false;
    emit selectTextHintChanged();
}

void EditorPane::applyLink(const QString& href, const std::optional<QString>& text)
{
    if (TiptapBridge* bridge = m_controller.activeBridge())
        bridge->setLink(href, text.value_or(QString()));
}

void EditorPane::applyAnnotation(const QString& note)
{
    if (TiptapBridge* bridge = m_controller.activeBridge())
        bridge->sendTakingKeyboard({{u"type"_s, u"annotate"_s}, {u"note"_s, note}});
}

void EditorPane::setTypewriterTipInvalidator(std::function<void()> invalidate)
{
    m_invalidateTypewriterTip = std::move(invalidate);
}

void EditorPane::settingsChanged()
{
    const bool typewriter = m_settings.typewriter();
    if (typewriter == m_typewriter)
        return;
    m_typewriter = typewriter;
    if (typewriter && m_invalidateTypewriterTip)
        m_invalidateTypewriterTip();
}
