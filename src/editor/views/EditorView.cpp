#include "EditorView.h"

#include "AnnotationSheet.h"
#include "DocumentInspector.h"
#include "EditorController.h"
#include "EditorPathBar.h"
#include "EditorSettings.h"
#include "EditorToolbar.h"
#include "GoalRows.h"
#include "KeyboardBackAfterBox.h"
#include "LinkSheet.h"
#include "SheetRef.h"
#include "SheetTextForEditor.h"
#include "StatisticsRows.h"
#include "TextStyles.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "WindowContext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The editor area's grid: the path and count above, the page below (the tip over it).
constexpr int pageRow = 1;

// Whether the inspector column is shown; the page reports its outline only then.
const QString showInspectorKey = u"show_inspector"_s;

bool inspectorShown()
{
    return UserDefaults::standard().boolValue(showInspectorKey).value_or(false);
}

}  // namespace

EditorView::EditorView(SheetPtr sheet, ProjectPtr project, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_project(project)
    , m_environment(std::move(environment))
    , m_pane(new EditorPane(sheet, project, *m_environment.controller, *m_environment.settings, this))
    , m_toolbar(new EditorToolbar(sheet, project, *m_environment.controller, this))
    , m_columns(new QSplitter(Qt::Horizontal, this))
    , m_editorArea(new QWidget(m_columns))
    , m_top(new QWidget(m_editorArea))
    , m_pathBar(new EditorPathBar(sheet, project, this))
    , m_wordCount(new QLabel(this))
    , m_notice(new QWidget(this))
    , m_noticeText(new QLabel(m_notice))
    , m_retry(new QPushButton(tr("Try Again"), m_notice))
    , m_reload(new QPushButton(tr("Reload"), m_notice))
    , m_closeNotice(new QPushButton(tr("Close"), m_notice))
{
    // The toolbar over the editor and, beside it, the inspector column.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_columns, 1);
    m_columns->addWidget(m_editorArea);
    m_columns->setCollapsible(0, false);
    m_columns->setStretchFactor(0, 1);
    auto* grid = new QGridLayout(m_editorArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setRowStretch(pageRow, 1);

    auto* topColumn = new QVBoxLayout(m_top);
    topColumn->setContentsMargins(12, 2, 18, 0);
    auto* topRow = new QHBoxLayout();
    topRow->addWidget(m_pathBar, 1);
    topRow->addSpacing(150 - 18);
    topRow->addWidget(m_wordCount, 0, Qt::AlignTop | Qt::AlignRight);
    topColumn->addLayout(topRow);
    TextStyles::setTextTone(m_wordCount, TextTone::secondary);
    m_wordCount->setContentsMargins(0, 2, 0, 0);

    auto* noticeRow = new QHBoxLayout(m_notice);
    m_noticeText->setWordWrap(true);
    noticeRow->addWidget(m_noticeText, 1);
    noticeRow->addWidget(m_retry);
    noticeRow->addWidget(m_reload);
    noticeRow->addWidget(m_closeNotice);
    // A click on the page's notice leaves the keyboard with the page: what
    // the writer types on goes into it (or waits for it while it restarts).
    for (QPushButton* button : {m_reload, m_closeNotice})
        button->setFocusPolicy(Qt::NoFocus);
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::ToolTipBase);
    m_notice->hide();
    topColumn->addWidget(m_notice);
    // A row of its own above the page, on the window's ground: scrolled text
    // never runs under the path and the count.
    m_top->setAutoFillBackground(true);
    grid->addWidget(m_top, 0, 0);

    makeTypewriterTip();
    makePane();
    connect(m_retry, &QPushButton::clicked, this, [this] { m_pane->retrySave(); });
    connect(m_reload, &QPushButton::clicked, this, [this] {
        m_pageNotice = PageNotice::none;
        showNotice();
        m_webView->reloadPage();
    });
    connect(m_closeNotice, &QPushButton::clicked, this, [this] {
        m_pageNotice = PageNotice::none;
        showNotice();
    });
    connect(m_environment.settings, &EditorSettings::changed, this, [this] {
        // Writing tools can only be chosen when a web view is made; one set
        // aside gets its new view when it comes back.
        if (m_environment.settings->allowsWritingTools() != m_webViewWritingTools && !m_setAside)
            makeWebView();
        else
            refresh();
    });
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == showInspectorKey) {
            showInspector();
            refresh();
        }
    });

    m_wordCount->setText(m_pane->wordCountText());
    makeWebView();
    showInspector();
}

EditorView::~EditorView()
{
    // The waiting edit reaches the save road while the pane is still here.
    if (m_webView)
        m_webView->takeDown();
}

// The pane of the sheet shown, heard by this view until the next sheet's.
void EditorView::makePane()
{
    m_pane->setTypewriterTipInvalidator(m_environment.tips.invalidateTypewriterTip);
    m_pane->setLibrary(m_environment.workspace);
    connect(m_pane, &EditorPane::statsChanged, this, [this] { m_wordCount->setText(m_pane->wordCountText()); });
    connect(m_pane, &EditorPane::noticeChanged, this, &EditorView::showNotice);
    connect(m_pane, &EditorPane::linkRequestChanged, this, &EditorView::showLinkSheet);
    connect(m_pane, &EditorPane::annotationRequestChanged, this, &EditorView::showAnnotationSheet);
    connect(m_pane, &EditorPane::selectTextHintChanged, this, &EditorView::showSelectTextHint);
    connect(m_pane, &EditorPane::outlineChanged, this, [this] {
        if (m_inspector)
            m_inspector->setOutline(m_pane->outline());
    });
    m_sheetConnection = connect(m_sheet.get(), &SheetRef::contentRevisionChanged, this, &EditorView::refresh);
}

void EditorView::makeTypewriterTip()
{
    if (m_tipFrame || !m_environment.tips.typewriterTipView)
        return;
    EditorSettings* settings = m_environment.settings;
    QWidget* tip = m_environment.tips.typewriterTipView(this, [settings] { settings->setTypewriter(true); });
    if (!tip)
        return;
    m_tipFrame = new QWidget(m_editorArea);
    auto* tipColumn = new QVBoxLayout(m_tipFrame);
    tipColumn->setContentsMargins(0, 0, 0, 56);
    tip->setMaximumWidth(460);
    tipColumn->addWidget(tip);
    static_cast<QGridLayout*>(m_editorArea->layout())
        ->addWidget(m_tipFrame, pageRow, 0, Qt::AlignBottom | Qt::AlignHCenter);
    // Over the page, which may be there already.
    m_tipFrame->raise();
}

void EditorView::setTips(Tips tips)
{
    m_environment.tips = std::move(tips);
}

void EditorView::showSheet(SheetPtr sheet, ProjectPtr project)
{
    // The dialogs answer the pane that goes.
    delete m_linkSheet.data();
    delete m_annotationSheet.data();
    delete m_hint.data();
    m_webView->leaveDocument();
    m_pane->detach();
    // It finishes its saves as it goes.
    delete m_pane;
    disconnect(m_sheetConnection);

    m_sheet = std::move(sheet);
    m_project = std::move(project);
    m_pane = new EditorPane(m_sheet, m_project, *m_environment.controller, *m_environment.settings, this);
    makePane();
    m_toolbar->showSheet(m_sheet, m_project);
    auto* pathBar = new EditorPathBar(m_sheet, m_project, this);
    delete m_top->layout()->replaceWidget(m_pathBar, pathBar);
    // The sheet may have been chosen from the old bar's own menu.
    m_pathBar->hide();
    m_pathBar->deleteLater();
    m_pathBar = pathBar;
    if (m_inspector) {
        delete m_inspector.data();
        showInspector();
    }
    makeTypewriterTip();
    m_wordCount->setText(m_pane->wordCountText());
    // The restart was told once; a stopped page still needs its Reload.
    if (m_pageNotice == PageNotice::restarted)
        m_pageNotice = PageNotice::none;
    showNotice();
    m_pane->attach(m_webView->bridge());
    refresh();
    if (m_webView->bridge()->isEditorReady())
        m_webView->enterDocument();
}

void EditorView::stepAside()
{
    if (std::exchange(m_setAside, true))
        return;
    delete m_linkSheet.data();
    delete m_annotationSheet.data();
    delete m_hint.data();
    // A synopsis or notes draft could otherwise save later over what the
    // writer changes on the board.
    delete m_inspector.data();
    if (TiptapBridge* bridge = m_webView->bridge()) {
        m_webView->leaveDocument();
        m_environment.controller->releaseBridge(bridge);
    }
}

void EditorView::stepBack(SheetPtr sheet, ProjectPtr project)
{
    if (!std::exchange(m_setAside, false))
        return;
    if (m_environment.settings->allowsWritingTools() != m_webViewWritingTools)
        makeWebView();
    if (sheet != m_sheet || project != m_project) {
        showSheet(std::move(sheet), std::move(project));
        showInspector();
        return;
    }
    showInspector();
    m_pane->attach(m_webView->bridge());
    refresh();
    if (m_webView->bridge()->isEditorReady()) {
        m_webView->enterDocument();
        // The page holds the sheet already: the keys go there at once.
        m_webView->focusEditor();
    }
}

void EditorView::makeWebView()
{
    if (m_webView) {
        m_webView->takeDown();
        m_webView->hide();
        m_webView->deleteLater();
    }
    m_webViewWritingTools = m_environment.settings->allowsWritingTools();
    m_webView = new TiptapWebView(m_editorArea);
    m_webView->setReadAloud(m_environment.settings->readAloudVoice(), m_environment.settings->readAloudRate());
    auto* grid = static_cast<QGridLayout*>(m_editorArea->layout());
    grid->addWidget(m_webView, pageRow, 0);
    m_webView->lower();
    m_pane->attach(m_webView->bridge());
    m_pageNotice = PageNotice::none;
    connect(m_webView, &TiptapWebView::pageRestarted, this, [this] {
        m_pageNotice = PageNotice::restarted;
        showNotice();
    });
    connect(m_webView, &TiptapWebView::pageStopped, this, [this] {
        m_pageNotice = PageNotice::stopped;
        showNotice();
    });
    connect(m_webView, &TiptapWebView::textSafetyChanged, this, &EditorView::showNotice);
    // The page's find bar shares the bottom with the tip, which steps aside.
    connect(m_webView->bridge(), &TiptapBridge::findBarShown, this, [this](bool shown) {
        if (m_tipFrame)
            m_tipFrame->setVisible(!shown);
    });
    refresh();
}

void EditorView::refresh()
{
    if (!m_webView)
        return;
    TiptapWebView::Appearance appearance;
    const EditorSettings& settings = *m_environment.settings;
    appearance.themeVars = settings.themeVariables(m_environment.dark);
    appearance.spellCheck = settings.spellCheck();
    appearance.typewriter = settings.typewriter();
    appearance.focusMode = settings.focusMode();
    appearance.dropCap = settings.dropCap();
    appearance.reportsOutline = inspectorShown();

    const QString documentID = m_pane->documentID();
    if (m_webView->bridge() && m_webView->bridge()->currentSheetId() == documentID) {
        m_webView->updateEditor(QString(), documentID, appearance);  // the page keeps its document
        return;
    }
    const SheetTextForEditor text = readSheetForEditor(*m_sheet, *m_project);
    m_pane->setLoadProblem(text.unreadableReason);
    if (text.isSaveable() && !text.isMissing)
        m_pane->countLoadedText(text.html);
    if (TiptapBridge* bridge = m_webView->bridge())
        bridge->setReadOnly(!text.isSaveable());
    m_webView->updateEditor(text.html, documentID, appearance);
}

DocumentInspector* EditorView::inspector() const
{
    return m_inspector;
}

void EditorView::showInspector()
{
    if (!inspectorShown()) {
        // Its notes and synopsis editors save what is pending as they go.
        delete m_inspector.data();
        return;
    }
    if (m_inspector || m_setAside)
        return;
    const SheetPtr sheet = m_sheet;
    const ProjectPtr project = m_project;
    EditorSettings* settings = m_environment.settings;
    Workspace* library = m_environment.workspace;
    DocumentInspector::Feeds feeds;
    feeds.stats = [sheet, project] { return InspectorStatistics::ofSavedSheet(*sheet, *project); };
    feeds.goals = [settings, library, project] {
        return InspectorGoalRows::current(settings->dailyGoal(), settings->weeklyGoal(), library, *project);
    };
    // The caret goes to the place and the keys follow it into the page.
    feeds.onReveal = [this](qint64 from, qint64 to) { m_webView->takeKeyboardAt(from, to); };
    feeds.afterEditorFlush = [self = QPointer<EditorView>(this)](std::function<void()> command) {
        ::afterEditorFlush(self ? WindowContext::of(self).afterEditorFlush : AfterEditorFlush(), std::move(command));
    };
    m_inspector = new DocumentInspector(sheet, project, std::move(feeds), m_pane->outline(), m_columns);
    m_inspector->setMinimumWidth(220);
    m_inspector->setMaximumWidth(380);
    m_columns->setCollapsible(1, false);
    const int total = qMax(m_columns->width(), 260 + 220);
    m_columns->setSizes({total - 260, 260});
    connect(settings, &EditorSettings::changed, m_inspector, &DocumentInspector::refreshGoals);
}

void EditorView::setDark(bool dark)
{
    m_environment.dark = dark;
    refresh();
}

QString EditorView::wordCountLabelText() const
{
    return m_wordCount->text();
}

QString EditorView::noticeText() const
{
    return m_notice->isHidden() ? QString() : m_noticeText->text();
}

void EditorView::showNotice()
{
    const QString saveProblem = m_pane->saveProblem();
    const QString loadProblem = m_pane->loadProblem();
    QStringList lines;
    if (!saveProblem.isEmpty()) {
        lines.append(tr("This sheet could not be saved: %1. What you typed is still here and is saved with "
                        "your next change, or now with Try Again.")
                         .arg(saveProblem));
    } else if (!loadProblem.isEmpty()) {
        lines.append(loadProblem);
    }
    // The text is called safe only once every key typed is saved: until the
    // page that came back has reported the keys put back into it, or while
    // keys wait for a stopped page, the notice says where they are.
    const bool safe = m_webView && m_webView->isTextSafe();
    if (m_pageNotice == PageNotice::restarted && safe)
        lines.append(tr("The editor stopped unexpectedly and was restarted. Your text is safe."));
    else if (m_pageNotice == PageNotice::restarted)
        lines.append(tr("The editor stopped unexpectedly and is being restarted. The words you typed last go back "
                        "into it as it comes."));
    else if (m_pageNotice == PageNotice::stopped && safe)
        lines.append(tr("The editor stopped unexpectedly again. Your text is safe; choose Reload to go on writing."));
    else if (m_pageNotice == PageNotice::stopped)
        lines.append(tr("The editor stopped unexpectedly again. The words you typed last wait for it: choose Reload "
                        "to go on writing, and they go back in."));
    m_noticeText->setText(lines.join(u'\n'));
    m_retry->setVisible(!saveProblem.isEmpty());
    m_reload->setVisible(m_pageNotice == PageNotice::stopped);
    // A stopped page's notice stays until Reload: it is the way back.
    m_closeNotice->setVisible(m_pageNotice == PageNotice::restarted);
    m_notice->setVisible(!lines.isEmpty());
}

void EditorView::showLinkSheet()
{
    const std::optional<LinkRequest> request = m_pane->linkRequest();
    if (!request)
        return;
    delete m_linkSheet;
    EditorPane* pane = m_pane;
    auto* sheet = new LinkSheet(
        request->href, request->hasSelection,
        [pane](const QString& href, const std::optional<QString>& text) { pane->applyLink(href, text); }, this);
    connect(sheet, &QDialog::finished, m_pane, &EditorPane::dismissLinkRequest);
    m_linkSheet = sheet;
    sheet->open();
    // Kept (hidden once answered) until the next one.
    KeyboardBackAfterBox::watch(sheet, this);
}

void EditorView::showAnnotationSheet()
{
    const std::optional<AnnotationRequest> request = m_pane->annotationRequest();
    if (!request)
        return;
    delete m_annotationSheet;
    EditorPane* pane = m_pane;
    auto* sheet = new AnnotationSheet(request->note, [pane](const QString& note) { pane->applyAnnotation(note); }, this);
    connect(sheet, &QDialog::finished, m_pane, &EditorPane::dismissAnnotationRequest);
    m_annotationSheet = sheet;
    sheet->open();
    KeyboardBackAfterBox::watch(sheet, this);
}

QMessageBox* EditorView::makeSelectTextHint(QWidget* parent)
{
    auto* alert = new QMessageBox(parent);
    alert->setIcon(QMessageBox::Information);
    alert->setWindowTitle(tr("Select Some Text First"));
    alert->setText(tr("Select Some Text First"));
    alert->setInformativeText(tr("An annotation is a note attached to text. Select the words you want to annotate, "
                                 "then choose Insert \u25B8 Annotation\u2026 again."));
    alert->addButton(tr("OK"), QMessageBox::RejectRole);
    return alert;
}

void EditorView::showSelectTextHint()
{
    if (!m_pane->showsSelectTextHint() || m_hint)
        return;
    QMessageBox* alert = makeSelectTextHint(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    connect(alert, &QDialog::finished, m_pane, &EditorPane::dismissSelectTextHint);
    m_hint = alert;
    alert->open();
}
