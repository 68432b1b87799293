/*
 * Puts the sidebar, the sheet list and the detail column side by side and keeps them in step with
 * one ContentView, which holds the window's state. The columns report what the writer does through
 * signals, and the handlers set it on the content. When the content announces a change, sync()
 * passes the state back to the columns, publishes it to the WindowContext, and opens or closes the
 * dialogs the content asks for. A dialog that finishes clears its request in the content. Exports
 * and prints go through one ExportDispatcher, made at first use.
 */
#include "MainWindow.h"

#include "ContentListColumn.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "KeyboardBrowsing.h"
#include "KeysOfGoneWindows.h"
#include "TiptapWebView.h"
#include "EditorSettings.h"
#include "ExportDispatcher.h"
#include "ExportHTMLPage.h"
#include "ManuscriptDocument.h"
#include "ManuscriptPrinting.h"
#include "PdfPrinting.h"
#include "PrintDialog.h"
#include "PrintJob.h"
#include "ExportProgressWindow.h"
#include "ExportSheet.h"
#include "FileDialogSavePanel.h"
#include "PdfRenderer.h"
#include "NoticeBadge.h"
#include "VersionHistoryView.h"
#include "VersionPreviewPage.h"
#include "ProjectDoc.h"
#include "RenameDialog.h"
#include "PocketsphinxEngine.h"
#include "ScrivenerImportSheet.h"
#include "TranscribeAudioSheet.h"
#include "ProjectSheet.h"
#include "SidebarColumn.h"
#include "StatusListEditor.h"
#include "StatusListEditorHost.h"
#include "SymbolIcons.h"
#include "UserDefaults.h"
#include "WhatsNewSheet.h"
#include "WindowContext.h"
#include "Workspace.h"
#include "WritingActivityMonitor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

// How long a version or backup notice stays.

bool isMenu(const QObject* object)
{
    // Climbs from the object through its parents, so a widget placed inside a menu counts as well.
    // A null object, such as the result of a click outside the program's widgets, gives false.
    for (; object; object = object->parent())
        if (qobject_cast<const QMenu*>(object) || qobject_cast<const QMenuBar*>(object))
            return true;
    return false;
}

// Whether the event goes to the menu bar or an open menu (or another
// popup): the window's commands never hold those up.
bool reachesMenus(const QObject* receiver, const QEvent* event)
{
    // While a popup is open the kind of event no longer matters: keys, clicks and the rest all
    // count as the popup's.
    if (QApplication::activePopupWidget())
        return true;
    switch (event->type()) {
    case QEvent::Shortcut:
        // The menu bar's own keys (Alt and a title's letter) go to the bar
        // itself. A command's key goes to its action, which lives in a menu
        // too: that one waits behind the keys and commands typed before it,
        // and acts on where they took the writer.
        return qobject_cast<const QMenu*>(receiver) || qobject_cast<const QMenuBar*>(receiver);
    // These three types arrive as QMouseEvent, which the cast below relies on. When the receiver
    // is the native window, the widget under the pointer is looked up by its screen position;
    // otherwise the receiver itself is examined.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The window hears of a click before the widget under it.
        return isMenu(receiver->isWindowType() ? QApplication::widgetAt(
                                                     static_cast<const QMouseEvent*>(event)->globalPosition().toPoint())
                                               : receiver);
    default:
        return false;
    }
}

}  // namespace

// The workspace, controller and settings belong to the caller and are used by reference or address
// for as long as the window lives, so they must outlive it.
MainWindow::MainWindow(Workspace& workspace, EditorController& controller, EditorSettings& settings,
                       ContentView::Services services, QWidget* parent)
    : QMainWindow(parent)
    , m_content(std::make_unique<ContentView>(workspace, controller, settings, withPrinting(std::move(services))))
    , m_context(new WindowContext(this))
    , m_columns(new QSplitter(Qt::Horizontal, this))
    , m_settings(settings)
    , m_printDialog(&SystemPrintDialog::shared())
{
    setWindowTitle(QStringLiteral("Tarnwicket"));
    // The keys typed behind the Escape that closes a menu of the menu bar
    // reach the window, however late they are read.
    KeysOfGoneWindows::install();
    setMinimumSize(900, 600);
    resize(1400, 900);

    // The list's callbacks capture this reference. It stays good when the lambdas run later
    // because the content lives on the heap behind m_content, not in this local scope.
    ContentView& content = *m_content;
    m_sidebar = new SidebarColumn(workspace, m_columns);
    m_sidebar->setMinimumWidth(200);
    // The handler tells the content alone. The list column learns of the new selection through
    // sync(), so there is one path by which a selection reaches the columns, whoever set it.
    connect(m_sidebar, &SidebarColumn::selectionChanged, this,
            [this](const std::optional<SidebarSelection>& selection) { m_content->setSidebarSelection(selection); });
    connect(m_sidebar, &SidebarColumn::searchTextChanged, this,
            [this](const QString& text) { m_content->setSearchText(text); });
    connect(m_sidebar, &SidebarColumn::editorOnlyRequested, this,
            [this] { m_content->applyColumnLayout(ColumnLayout::editorOnly); });
    connect(m_sidebar, &SidebarColumn::newProjectRequested, this, [this] { m_content->setShowNewProject(true); });
    // A stand-in until the project dialog is part of the window.
    connect(m_sidebar, &SidebarColumn::editProjectRequested, this, [this](const ProjectPtr& project) {
        // Unlike the sheets opened from presentDialogs(), this one has no request in the content:
        // the signal opens it directly, and closing it deletes it with nothing to clear.
        auto* sheet = new ProjectSheet(m_content->workspace(), project, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
    });
    m_list = new ContentListColumn(
        workspace,
        {.newSheet = [&content](const ProjectPtr& project, const GroupPtr& group) { content.createSheet(project, group); },
         .newGroup = [&content](const ProjectPtr& project, const GroupPtr& group) { content.createGroup(project, group); },
         .importFiles = [&content](const QStringList& paths) { content.openURLs(paths); },
         .importAudio = [&content] { content.setShowTranscribe(true); },
         .showGoal = {}},
        m_columns);
    m_list->setMinimumWidth(220);
    connect(m_list, &ContentListColumn::selectedSheetIDsChanged, this,
            [this](const QSet<QUuid>& ids) { m_content->setSelectedSheetIDs(ids); });
    m_detail = new DetailColumn(*m_content,
                                EditorView::Environment{.controller = &controller,
                                                        .settings = &settings,
                                                        .tips = {},
                                                        .dark = false,
                                                        .workspace = &workspace},
                                m_columns);
    connect(m_list, &ContentListColumn::returnPressed, m_detail, &DetailColumn::takeKeyboard);
    connect(m_list, &ContentListColumn::sheetRowClicked, m_detail, &DetailColumn::takeKeyboardForSheet);
    m_columns->addWidget(m_sidebar);
    m_columns->addWidget(m_list);
    m_columns->addWidget(m_detail);
    // The detail column can't be dragged shut, and as the one column with a stretch factor it
    // takes the extra width when the window grows.
    m_columns->setCollapsible(2, false);
    m_columns->setStretchFactor(2, 1);
    // The widths add up to the 1400 the window starts with: 220 + 280 + 900.
    m_columns->setSizes({220, 280, 900});
    setCentralWidget(m_columns);

    m_toolbar = addToolBar(tr("Columns"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // The main window's context menu lists its toolbars through this action. Hiding it keeps the
    // writer from switching the toolbar on or off there, as sync() decides that from the column
    // layout.
    m_toolbar->toggleViewAction()->setVisible(false);
    m_showColumns = m_toolbar->addAction(SymbolIcons::icon(QStringLiteral("sidebar.left")), tr("Show Columns"));
    m_showColumns->setToolTip(tr("Show all columns (Ctrl+1)"));
    connect(m_showColumns, &QAction::triggered, this, [this] { m_content->applyColumnLayout(ColumnLayout::all); });

    // The window's notice: shown while the content holds it, cleared when its time is up.
    m_noticeBadge = new NoticeBadge(this);
    connect(m_noticeBadge, &NoticeBadge::expired, this, [this](const QUuid& id) {
        // The ids are compared because a newer notice may have taken the place of the one whose
        // time is up; that newer one must stay.
        if (m_content->versionNotice() && m_content->versionNotice()->id == id)
            m_content->setVersionNotice(std::nullopt);
    });

    // This comes before the first sync(), which may open the version history, and that window is
    // handed afterEditorFlush from the context.
    fillContext();
    m_content->flushQueue().setMenuInput(reachesMenus);
    m_content->flushQueue().setSettleKeyboard([this] { settleKeyboard(); });
    // Connected before the saved layout is restored, so that changes made by restoring it are
    // followed too.
    connect(m_content.get(), &ContentView::changed, this, &MainWindow::sync);
    m_content->restoreSavedLayout();
    // Brings the columns and the context in line with the content even when restoring the layout
    // announced no change.
    sync();
    // The start-up work runs once the window is on screen.
    QTimer::singleShot(0, this, [this] { m_content->start(); });
}

// Left to Qt, the splitter would be deleted in the QWidget destructor, after m_content and the
// other members are gone, while the detail column still holds a reference to the content.
MainWindow::~MainWindow()
{
    // The editor goes before the state it reads, delivering its waiting edit.
    delete m_columns;
}

void MainWindow::takeDownEditor()
{
    m_detail->takeDown();
}

void MainWindow::handOverHeldInput()
{
    // The queue lets go of its input first, as that input may move the focus. The focus and the
    // editor are looked up afterwards, so the decision below rests on where things ended up.
    m_content->flushQueue().handOverHeldInput();
    // Keys a list kept for the page after a click on a row, waiting for the
    // page to show that row's sheet, go to the page as it is.
    QWidget* focus = QApplication::focusWidget();
    EditorView* editor = m_detail->editorView();
    // Nothing is done when no widget has the focus, when the focus is already inside the editor,
    // or when the focused widget holds the keys for browsing.
    if (editor && focus && !editor->isAncestorOf(focus) && !KeyboardBrowsing::holdsKeys(focus))
        editor->webView()->takeKeyboard();
}

void MainWindow::settleKeyboard()
{
    // The page of a sheet that just came takes the keyboard now rather than
    // a moment later; a list that the writer moves through with the keys
    // keeps it.
    EditorView* editor = m_detail->editorView();
    TiptapWebView* page = editor ? editor->webView() : nullptr;
    // The keyboard moves only to a page that is due to get it and whose editor is ready. The
    // bridge may be null, so it is tested before it is asked. In the other cases the focus stays
    // where it is.
    if (page && page->isKeyboardComing() && page->bridge() && page->bridge()->isEditorReady())
        page->focusEditor();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The base class handles the event first, since the event may be refused; closing() is emitted
    // only for a close that is really going ahead.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}

void MainWindow::setDark(bool dark)
{
    m_detail->setDark(dark);
}

void MainWindow::openURL(const QString& pathOrUrl, ContentView::AfterImport after)
{
    // A plain path has no scheme, and a drive letter looks like a scheme of one letter:
    // "C:/draft.md" parses with the scheme "c". Both are passed on as they were written, so a "#"
    // or "%" in a file name survives. A file URL is turned into its local path first, and any
    // other scheme is ignored.
    const QUrl url(pathOrUrl);
    if (url.scheme().isEmpty() || url.scheme().size() == 1)
        m_content->openURLs({pathOrUrl}, after);
    else if (url.isLocalFile())
        m_content->openURLs({url.toLocalFile()}, after);
}

void MainWindow::fillContext()
{
    ContentView& content = *m_content;
    m_context->setColumnLayout = [&content](ColumnLayout layout) { content.applyColumnLayout(layout); };
    m_context->setDetailMode = [&content](DetailMode mode) { content.setDetailMode(mode); };
    m_context->showIndexCards = [&content](const ProjectPtr& project, const GroupPtr& group) {
        content.showIndexCards(project, group);
    };
    m_context->openSheetInEditor = [&content](const SheetPtr& sheet) { content.openSheetInEditor(sheet); };
    m_context->splitAtCursor = [&content] { content.splitAtCursor(); };
    m_context->openNotes = [&content](const SheetPtr& sheet) { content.openNotes(sheet); };
    m_context->requestExport = [&content](const ExportTarget& target) { content.requestExport(target); };
    m_context->saveVersion = [&content](const SheetPtr& sheet, const ProjectPtr& project) {
        content.saveVersion(sheet, project);
    };
    m_context->openEbookPreview = [&content](const EbookPreviewTarget& target) { content.openEbookPreview(target); };
    m_context->showVersionHistory = [&content](const SheetPtr& sheet, const ProjectPtr& project) {
        content.showVersionHistory(sheet, project);
    };
    m_context->editStatuses = (new StatusListEditorHost(this))->action();
    m_context->flushPendingEdit = content.editorFlush();
    // Fits the context's kind of work to the queue's. The outcome the queue reports is dropped, so
    // the work runs whatever that outcome was; a caller that needs to know it must go to the
    // content directly. Work without a function is accepted and does nothing.
    m_context->afterEditorFlush = [&content](FlushedWork work) {
        content.afterEditorFlush(work.command, [run = std::move(work.run)](EditorFlushQueue::Outcome) {
            if (run)
                run();
        });
    };
}

void MainWindow::sync()
{
    // One layout value drives all the visibility below. With "all", the sidebar and the list show
    // and the toolbar is hidden. With "editorOnly", both are hidden and the toolbar with its "Show
    // Columns" button appears as the way back. In any other layout the list shows without the
    // sidebar, and the toolbar stays hidden.
    const ColumnLayout layout = m_content->currentLayout();
    m_sidebar->setVisible(layout == ColumnLayout::all);
    m_sidebar->setSelection(m_content->sidebarSelection());
    m_sidebar->setSearchText(m_content->searchText());
    m_list->setVisible(layout != ColumnLayout::editorOnly);
    m_list->setSidebarSelection(m_content->sidebarSelection());
    m_list->setSearchText(m_content->searchText());
    m_list->setSelectedSheetIDs(m_content->selectedSheetIDs());
    m_showColumns->setVisible(layout == ColumnLayout::editorOnly);
    m_toolbar->setVisible(layout == ColumnLayout::editorOnly);

    m_context->publishColumnLayout(layout);
    m_context->publishDetailMode(m_content->effectiveDetailMode());
    m_context->publishCanShowIndexCards(m_content->hasBoard());
    m_context->publishShownCards(m_content->shownCards());

    // Comes last, so the columns and the context already match the content when a dialog opens
    // over them. This runs at each change, so the functions it calls must do nothing when their
    // dialog is already up.
    presentDialogs();
}

// Brings one message box in line with the content, and can be called at each sync(). The box
// deletes itself on closing, which resets the caller's QPointer, so the next message gets a new
// box.
void MainWindow::presentAlert(QPointer<QMessageBox>& box, bool shown, const QString& title, const QString& text,
                              std::function<void()> clear)
{
    if (!shown) {
        // Closing the box also emits finished, so clear runs here as it does when the writer
        // dismisses the message.
        if (box)
            box->close();
        return;
    }
    if (box) {
        // A message that came while it shows (joined to the one shown).
        if (box->text() != text)
            box->setText(text);
        return;
    }
    box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, this);
    // As the only button, and with the reject role, it also lets Escape and the window's close
    // button dismiss the message.
    box->addButton(tr("OK"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Connected once, when the box is made. For a box that already shows, the clear passed in by
    // later calls is not used.
    connect(box, &QMessageBox::finished, this, std::move(clear));
    // open() returns at once, unlike exec(), so the rest of sync() goes on while the message
    // shows.
    box->open();
}

void MainWindow::presentDialogs()
{
    ContentView& content = *m_content;
    // The import, save and export messages each have a box of their own, so one doesn't replace
    // another. Dismissing a box clears just its own message in the content.
    presentAlert(m_importAlert, content.importMessage().has_value(), tr("Import"),
                 content.importMessage().value_or(QString()), [&content] { content.setImportMessage(std::nullopt); });
    presentAlert(m_saveAlert, content.saveError().has_value(), tr("Couldn’t Save Changes"),
                 content.saveError().value_or(QString()), [&content] { content.setSaveError(std::nullopt); });
    presentAlert(m_exportAlert, content.exportError().has_value(), tr("Export Failed"),
                 content.exportError().value_or(QString()), [&content] { content.setExportError(std::nullopt); });
    presentExport();
    presentWhatsNew();
    presentVersionHistory();
    // A notice the badge already holds is not shown again, since sync() comes by here for changes
    // that have nothing to do with it.
    if (const auto notice = content.versionNotice(); notice && m_noticeBadge->notice() != notice)
        m_noticeBadge->showNotice(*notice);
    presentNewProject();
    presentScrivenerImport();
    presentTranscribe();
    presentRename();
}

// One history window at a time, over this window; closing it clears the request.
void MainWindow::presentVersionHistory()
{
    const std::optional<VersionHistoryRequest> request = m_content->versionHistory();
    if (!request) {
        if (m_versionHistory)
            m_versionHistory->close();
        return;
    }
    // An open window keeps the sheet and project it was made with. A different request has to be
    // cleared first, which closes this window, before it can be shown.
    if (m_versionHistory)
        return;
    // Whether the page is dark is worked out at each call, so a refreshed preview follows the
    // palette of that moment. A window colour with lightness 32 gives the dark theme, one with 240
    // the light theme; 128 itself counts as light.
    const auto previewPage = [this](const QString& body) {
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        return VersionPreviewPage::page(body, m_settings.themeVariables(dark), m_settings.dropCap());
    };
    m_versionHistory = new VersionHistoryView(request->sheet, request->project, previewPage,
                                              m_context->afterEditorFlush, this);
    m_versionHistory->setAttribute(Qt::WA_DeleteOnClose);
    m_versionHistory->setWindowModality(Qt::WindowModal);
    // Without this the request would still stand after the writer closed the window, and a later
    // sync() could open it again.
    connect(m_versionHistory, &QDialog::finished, this, [this] { m_content->setVersionHistory(std::nullopt); });
    // The dialog is the receiver, so Qt drops the connection when the dialog is deleted.
    connect(&m_settings, &EditorSettings::changed, m_versionHistory, &VersionHistoryView::refreshPreview);
    m_versionHistory->show();
}

void MainWindow::presentExport()
{
    const std::optional<ExportTarget> target = m_content->exportRequest();
    if (!target) {
        if (m_exportSheet)
            m_exportSheet->close();
        return;
    }
    if (m_exportSheet)
        return;
    // The sheets are compiled now, after the editor's last words were saved.
    const std::optional<ExportRequest> request = ExportRequest::forTarget(*target, m_content->workspace());
    // A target that yields nothing to export is cleared right away. Otherwise the request would
    // stay without a dialog whose closing could clear it, and each sync() would try again.
    if (!request) {
        m_content->setExportRequest(std::nullopt);
        return;
    }
    // The dialog and its callback each get the request compiled above, so what is exported is the
    // text as it was when the dialog opened.
    m_exportSheet = new ExportSheet(
        *request, &m_content->workspace(), UserDefaults::standard(),
        [window = QPointer<MainWindow>(this), request = *request](ExportFormat format, const ExportOptions& options) {
            // It runs after the dialog is gone: the window may have gone too.
            if (!window)
                return;
            // The test above covers the moment of the call. The two callbacks below keep a plain
            // pointer for the length of the export, and so depend on the exporter, which this
            // window owns, not calling them once the window is gone.
            MainWindow* self = window;
            self->exporter().performExport(
                request, format, options, [self] { self->m_content->exportSucceeded(); },
                [self](const QString& reason) { self->m_content->exportFailed(reason); });
        },
        this);
    m_exportSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_exportSheet, &QDialog::finished, this, [this] {
        m_content->setExportRequest(std::nullopt);
        // The keyboard comes back to the window at once, where the writer
        // types on while the export runs; a desktop without a window
        // manager would leave it nowhere.
        activateWindow();
    });
    m_exportSheet->open();
}

// Called while m_content is still being built, so it must not touch the members itself. The lambda
// keeps just the window's address and reads them when something is printed. A print service handed
// in by the caller is kept.
ContentView::Services MainWindow::withPrinting(ContentView::Services services)
{
    if (!services.print)
        services.print = [this](const ExportTarget& target) { printTarget(target); };
    return services;
}

// Prints as the stored export options would export, with the manuscript
// settings of the request's project: the manuscript, or the styled page. The
// window the writer works in hosts the print dialog.
void MainWindow::printTarget(const ExportTarget& target)
{
    // Nothing to print ends here, before the progress window is involved.
    const std::optional<ExportRequest> request = ExportRequest::forTarget(target, m_content->workspace());
    if (!request)
        return;
    const PrintJob job = PrintJob::forRequest(*request, m_content->workspace(), UserDefaults::standard());
    QWidget* host = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    // Only a failure is reported to the writer; any other outcome ends without a message. The
    // guarded pointer lets the answer arrive after the window has gone.
    auto completion = [window = QPointer<MainWindow>(this)](const PdfPrinting::Outcome& outcome) {
        if (window && outcome.status == PdfPrinting::Outcome::Status::failed)
            window->showPrintFailure(outcome.error);
    };
    // Laid out first, under the progress window; its Cancel drops the layout.
    auto prepared = [window = QPointer<MainWindow>(this), cancelled = exporter().beginPrinting(job.title)] {
        // beginPrinting() was called as this lambda was made, before any layout; the flag it
        // returned is read here, once the layout is done. A cancel in between, or a window that
        // has gone, answers false.
        if (*cancelled || !window)
            return false;
        window->exporter().printingPrepared();
        return true;
    };
    // The two styles part here: the manuscript is built as a document with the writer's contact
    // details, loaded at this moment, while other styles are printed from the export's HTML with
    // the page margins of that style. Both get the same host, completion and prepared step.
    if (job.options.style == ExportStyle::manuscript) {
        printManuscript(ExportDispatcher::manuscriptDocument(request->title, request->bodyHTML, job.options,
                                                             ManuscriptContact::load()),
                        job.options.paper, *m_printDialog, host, completion, prepared);
        return;
    }
    PdfPrinting::printHtml(exportHTMLDocument(request->title, request->bodyHTML, job.options), job.options.paper,
                           ExportStyles::pageMargins(job.options.style), job.title, *m_printDialog, host, completion,
                           prepared);
}

ExportDispatcher& MainWindow::exporter()
{
    // Exporter and progress window are made together, once, at the first export or print. The save
    // panel is chosen at that moment too, so a different one has to be in place before then;
    // without one, a file dialog panel owned by this window is used.
    if (!m_exporter) {
        if (!m_savePanel) {
            m_fileDialogPanel = std::make_unique<FileDialogSavePanel>(this);
            m_savePanel = m_fileDialogPanel.get();
        }
        m_exporter = std::make_unique<ExportDispatcher>(*m_savePanel, PdfRenderer::shared());
        new ExportProgressWindow(*m_exporter, this);
    }
    return *m_exporter;
}

void MainWindow::showPrintFailure(const QString& reason)
{
    // A failed print leaves no message in the content, so this box is not handled by
    // presentAlert(): it has nothing to clear, and a second failure gets a second box.
    auto* box = new QMessageBox(QMessageBox::NoIcon, tr("Print Failed"), reason, QMessageBox::NoButton, this);
    box->addButton(tr("OK"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void MainWindow::presentTranscribe()
{
    if (!m_content->showTranscribe()) {
        if (m_transcribe)
            m_transcribe->close();
        return;
    }
    if (m_transcribe)
        return;
    // Each sheet gets a speech engine of its own, held by a shared pointer. Choosing the recording
    // and using the finished text are left to the content through the two callbacks.
    m_transcribe = new TranscribeAudioSheet(
        std::make_shared<AudioTranscriber::PocketsphinxEngine>(), [this] { return m_content->chooseRecording(); },
        [this](const QString& html, const QString& title) { return m_content->finishTranscription(html, title); },
        this);
    m_transcribe->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_transcribe, &QDialog::finished, this, [this] { m_content->setShowTranscribe(false); });
    m_transcribe->open();
}

void MainWindow::presentScrivenerImport()
{
    const std::optional<ScrivenerImportRequest> request = m_content->scrivenerImport();
    if (!request) {
        if (m_scrivener)
            m_scrivener->close();
        return;
    }
    if (m_scrivener)
        return;
    m_scrivener = new ScrivenerImportSheet(request->path, m_content->workspace(),
                                           [](const QUrl& url) { QDesktopServices::openUrl(url); }, this);
    m_scrivener->setAttribute(Qt::WA_DeleteOnClose);
    // The import counts as writing activity, and the new project becomes the selected one. The
    // request stays until the sheet finishes, which is handled apart from this.
    connect(m_scrivener, &ScrivenerImportSheet::imported, this, [this](const ProjectPtr& project) {
        WritingActivityMonitor::shared().increment();
        m_content->selectProject(project);
    });
    connect(m_scrivener, &QDialog::finished, this, [this] { m_content->setScrivenerImport(std::nullopt); });
    m_scrivener->open();
}

// The list shows over the window until "Continue" or closing clears the request.
void MainWindow::presentWhatsNew()
{
    if (!m_content->showWhatsNew()) {
        if (m_whatsNew)
            m_whatsNew->close();
        return;
    }
    if (m_whatsNew)
        return;
    m_whatsNew = new WhatsNewSheet(this);
    m_whatsNew->setAttribute(Qt::WA_DeleteOnClose);
    m_whatsNew->setWindowModality(Qt::WindowModal);
    connect(m_whatsNew, &QDialog::finished, this, [this] { m_content->setShowWhatsNew(false); });
    m_whatsNew->open();
}

void MainWindow::presentNewProject()
{
    // Unlike the other dialogs here, an open sheet is not closed when the flag is cleared
    // elsewhere; it stays until it finishes by itself.
    if (!m_content->showNewProject() || m_newProject)
        return;
    auto* sheet = new ProjectSheet(
        m_content->workspace(), [this](const ProjectPtr& project) { m_content->selectProject(project); }, this);
    m_newProject = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this] { m_content->setShowNewProject(false); });
    sheet->open();
}

void MainWindow::presentRename()
{
    auto* dialog = qobject_cast<RenameDialog*>(m_rename.data());
    if (!dialog) {
        // Without a dialog, an empty request needs no work, so the dialog is not made before the
        // first rename.
        if (m_content->rename().isNone())
            return;
        dialog = new RenameDialog(m_content->workspace(), this);
        m_rename = dialog;
        connect(dialog, &RenameDialog::requestCleared, this, [this] { m_content->setRename(RenameRequest()); });
    }
    // Passed on at each sync(), the empty request included, so an existing dialog also learns that
    // a rename has been called off. The dialog is kept and used again for the next one.
    dialog->setRequest(m_content->rename());
}
