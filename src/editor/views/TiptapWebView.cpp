#include "TiptapWebView.h"

#include "CtrlTabLeaves.h"
#include "EditorPageScripts.h"
#include "EditorUIStrings.h"
#include "EditorWebRuntime.h"
#include "ImageInsert.h"
#include "KeyboardBackAfterMenu.h"
#include "KeyboardBrowsing.h"
#include "MenuKeysFirst.h"
#include "PageInputFence.h"
#include "PageKeyHandOver.h"
#include "PageMessageReceiver.h"
#include "ScriptSink.h"
#include "TiptapPage.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHideEvent>
#include <QMenu>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString themeScriptName = u"tarnwicket-theme"_s;

QJsonObject themeObject(const QMap<QString, QString>& themeVars)
{
    QJsonObject vars;
    for (auto it = themeVars.cbegin(); it != themeVars.cend(); ++it)
        vars.insert(it.key(), it.value());
    return vars;
}

// Gives a document the theme's variables as it is created, before its own
// style sheet and scripts: it never paints in another look first.
QString themeScript(const QMap<QString, QString>& themeVars)
{
    // The root element comes a moment after the document; its observer
    // runs before anything is painted.
    return uR"JS((function () {
  var vars = %1;
  function paint(root) {
    Object.keys(vars).forEach(function (name) { root.style.setProperty('--' + name, vars[name]); });
  }
  if (document.documentElement) return paint(document.documentElement);
  var watch = new MutationObserver(function () {
    if (!document.documentElement) return;
    watch.disconnect();
    paint(document.documentElement);
  });
  watch.observe(document, { childList: true });
})();)JS"_s.arg(QString::fromUtf8(QJsonDocument(themeObject(themeVars)).toJson(QJsonDocument::Compact)));
}

// Runs the bridge's scripts in the page, and fences its input; goes away
// with the page.
class PageScriptSink final : public ScriptSink {
public:
    PageScriptSink(QWebEnginePage* page, PageInputFence* fence)
        : ScriptSink(page)
        , m_page(page)
        , m_fence(fence)
    {
    }
    void evaluate(const QString& script) override { m_page->runJavaScript(script); }
    bool fenceInput() override { return m_fence && m_fence->send(); }

private:
    QWebEnginePage* m_page;
    QPointer<PageInputFence> m_fence;
};

QWebEngineScript documentStartScript(const QString& name, const QString& source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// The page's own actions the editor's menu keeps; every other page action
// (navigation, saving, source, links, media) goes. Actions that are not the
// page's are the spelling suggestions.
bool isEditingAction(QWebEnginePage* page, QAction* action)
{
    static constexpr QWebEnginePage::WebAction editing[] = {
        QWebEnginePage::Undo, QWebEnginePage::Redo, QWebEnginePage::Cut, QWebEnginePage::Copy,
        QWebEnginePage::Paste, QWebEnginePage::PasteAndMatchStyle, QWebEnginePage::SelectAll,
        QWebEnginePage::Unselect,
    };
    bool isPageAction = false;
    for (int index = 0; index < QWebEnginePage::WebActionCount; ++index) {
        const auto webAction = QWebEnginePage::WebAction(index);
        if (page->action(webAction) != action)
            continue;
        isPageAction = true;
        if (std::find(std::begin(editing), std::end(editing), webAction) != std::end(editing))
            return true;
    }
    return !isPageAction;
}

// No separator at either end or next to another.
void tidySeparators(QMenu* menu)
{
    QAction* previous = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && (!previous || previous->isSeparator()))
            menu->removeAction(action);
        else
            previous = action;
    }
    if (previous && previous->isSeparator())
        menu->removeAction(previous);
}

QString chooseImageFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(
        parent, TiptapWebView::tr("Insert Image"), QString(),
        TiptapWebView::tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg *.tif *.tiff *.heic *.ico);;All Files (*)"));
}

}  // namespace

TiptapWebView::TiptapWebView(QWidget* parent)
    : QWebEngineView(parent)
    , m_bridge(new TiptapBridge(nullptr, this))
    , m_readAloud(new ReadAloudHost(m_bridge, EditorWebRuntime::sharedSpeaker, this))
    , m_imageChooser(chooseImageFile)
{
    m_receiver = new PageMessageReceiver(m_bridge, m_readAloud, this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QLatin1String(EditorPageScripts::receiverName), m_receiver);
    m_fence = new PageInputFence(this);
    m_handOver = new PageKeyHandOver(this, m_fence);
    // A hand-over sent before the page was ready is never answered; the
    // keys that wait for a restarted page wait on for its own hand-over.
    connect(m_bridge, &TiptapBridge::ready, m_handOver, [this] {
        if (!m_handOver->isWaitingForNextPage())
            m_handOver->deliver();
    });
    connect(m_bridge, &TiptapBridge::keyboardTaken, m_handOver, &PageKeyHandOver::answered);
    // What the page reported covers the keys it had until then.
    connect(m_bridge, &TiptapBridge::inputReported, m_fence, &PageInputFence::noteReported);
    connect(m_fence, &PageInputFence::covered, this, &TiptapWebView::updateTextSafety);
    // Checked once the save road wrote what came (it hears the bridge after this view).
    connect(m_bridge, &TiptapBridge::contentChanged, this, &TiptapWebView::updateTextSafety, Qt::QueuedConnection);
    connect(m_handOver, &PageKeyHandOver::heldForNextPage, this, &TiptapWebView::updateTextSafety);
    connect(m_handOver, &PageKeyHandOver::delivered, this, [this] {
        if (!std::exchange(m_restoring, false))
            return;
        // Everything the page before had not reported, and what was typed
        // for the page since, is in the new page: safe once it reports it.
        m_restoredUpTo = m_fence->sentCount();
        m_bridge->resumeFlushes();
        updateTextSafety();
    });
    // A writer typing on for minutes under a stopped page's notice: the
    // page comes back to take the keys rather than let any go.
    connect(m_handOver, &PageKeyHandOver::nextPageNeeded, this, [this] {
        if (m_stopped)
            reloadPage();
    });
    // A command that needs the writer's last words while the page is
    // stopped with keys it never reported: the page comes back for them.
    connect(m_bridge, &TiptapBridge::flushAskedOfEndedPage, this, [this] {
        if (m_stopped && !m_takenDown && m_handOver->holdsAny()) {
            reloadPage();
            m_bridge->setEndedPageComesBack(true);
        }
    });
    // Where the keys were before a renderer's end took the page's own
    // widget, and with it the focus, away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now)
            return;
        m_heldKeys = now == this || isAncestorOf(now);
        // The writer took the keyboard out of the page (Shift+Tab, Ctrl+Tab,
        // a click elsewhere) before its delayed focus: it stays out. A menu
        // popping up over the page is no such move.
        const bool fromPage = old && (old == this || isAncestorOf(old));
        if (fromPage && !m_heldKeys && now->window()->windowType() != Qt::Popup)
            m_keyboardTakenOut = true;
    });
    connect(m_bridge, &TiptapBridge::ready, this, &TiptapWebView::editorDidBecomeReady);
    connect(m_bridge, &TiptapBridge::imageRequested, this, &TiptapWebView::insertImageFromChooser);
    connect(m_bridge, &TiptapBridge::keyboardTakingCommand, this,
            [this](const QJsonObject& command) { handOverKeyboard(command); });
    // A flush that waits for a slow page shows the writer that it is busy.
    connect(m_bridge, &TiptapBridge::waitingForPage, this, &TiptapWebView::showBusy);
    connect(m_bridge, &QObject::destroyed, this, [this] { showBusy(false); });

    MenuKeysFirst::install(this);
    // Plain Tab stays the page's (a list item in a level, the next table
    // cell); Ctrl+Tab leaves the page wherever the caret is.
    CtrlTabLeaves::install(this);
    startNewPage();
}

// The page, its channel and start scripts, the bridge's sink in it; the page
// before, if any, goes.
void TiptapWebView::startNewPage()
{
    TiptapPage* old = std::exchange(m_page, new TiptapPage(this));
    TiptapPage* page = m_page;
    setPage(page);
    // The bridge's sink lives in its page: the new one's comes before the
    // old page goes.
    m_bridge->setScriptSink(new PageScriptSink(page, m_fence));
    m_fence->startPage();
    delete old;
    page->setWebChannel(m_channel);

    QWebEngineScriptCollection& scripts = page->scripts();
    scripts.insert(documentStartScript(u"tarnwicket-message-handlers"_s, EditorPageScripts::messageHandlers()));
    scripts.insert(documentStartScript(u"tarnwicket-ui-strings"_s, EditorUIStrings::script()));
    // The new document starts in the look the last one had.
    if (std::exchange(m_startTheme, std::nullopt))
        paintThemeFromTheStart();

    connect(page, &QWebEnginePage::renderProcessTerminated, this, &TiptapWebView::renderProcessEnded);
    page->load(EditorWebRuntime::editorStartUrl());
}

TiptapWebView::~TiptapWebView()
{
    takeDown();
    showBusy(false);
}

void TiptapWebView::showBusy(bool busy)
{
    if (std::exchange(m_busy, busy) == busy)
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TiptapWebView::updateEditor(const QString& html, const QString& documentId, const Appearance& appearance)
{
    if (m_takenDown)
        return;
    m_appearance = appearance;
    paintThemeFromTheStart();
    if (m_loadedDocumentId != documentId) {
        m_loadedDocumentId = documentId;
        m_bridge->loadContent(html, documentId);
        if (m_bridge->isEditorReady()) {
            m_lastAppearance = appearance;
            applyAppearance();
            return;
        }
    }
    if (m_lastAppearance == appearance)
        return;
    m_lastAppearance = appearance;
    applyAppearance();
}

QMenu* TiptapWebView::createEditorContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && !isEditingAction(page(), action))
            menu->removeAction(action);
    }
    tidySeparators(menu);
    return menu;
}

void TiptapWebView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createEditorContextMenu();
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // Kept (hidden once closed) until the next one, for the keys typed right
    // behind the key that closes it (see KeyboardBackAfterMenu::keptMenu).
    KeyboardBackAfterMenu::keep(menu, this);
    menu->popup(event->globalPos());
}

void TiptapWebView::hideEvent(QHideEvent* event)
{
    // Hidden by the program, as the editor set aside for the board is, the
    // page stays visible to the engine: each time the engine hides a page
    // and shows it again it maps shared memory it never gives back. Hidden
    // with its minimised window, it is hidden to the engine too.
    if (event->spontaneous())
        QWebEngineView::hideEvent(event);
    else
        QWidget::hideEvent(event);
}

void TiptapWebView::childEvent(QChildEvent* event)
{
    QWebEngineView::childEvent(event);
    // The engine's widget for the page, which takes the keyboard.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool TiptapWebView::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard comes back to the page as a menu closes over it, or as
    // its window is active again after a box: the page takes it back before
    // any key typed from now, which the engine would otherwise hand it on
    // a road of their own, possibly ahead of the focus. The caret and the
    // view stay as they were.
    if (event->type() == QEvent::FocusIn && !m_takenDown && !m_handOver->isHolding() && m_bridge->isEditorReady()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            handOverKeyboard({{"type"_L1, "focus"_L1}, {"keepView"_L1, true}});
    }
    return QWebEngineView::eventFilter(watched, event);
}

void TiptapWebView::setReadAloud(const QString& voiceName, double rate)
{
    m_readAloudVoice = voiceName;
    m_readAloudRate = rate;
}

void TiptapWebView::setSpeakerProvider(ReadAloudHost::SpeakerProvider provider)
{
    m_readAloud->stop();
    delete m_readAloud;
    m_readAloud = new ReadAloudHost(m_bridge, std::move(provider), this);
    m_receiver->setReadAloudHost(m_readAloud);
}

void TiptapWebView::applyAppearance()
{
    m_bridge->send({{"type"_L1, "applyTheme"_L1}, {"vars"_L1, themeObject(m_appearance.themeVars)}});
    m_bridge->send({{"type"_L1, "setSpellCheck"_L1}, {"enabled"_L1, m_appearance.spellCheck}});
    m_bridge->send({{"type"_L1, "setTypewriter"_L1}, {"enabled"_L1, m_appearance.typewriter}});
    m_bridge->send({{"type"_L1, "setFocusMode"_L1}, {"enabled"_L1, m_appearance.focusMode}});
    m_bridge->send({{"type"_L1, "setDropCap"_L1}, {"enabled"_L1, m_appearance.dropCap}});
    m_bridge->send({{"type"_L1, "setOutlineReporting"_L1}, {"enabled"_L1, m_appearance.reportsOutline}});
}

// The engine fills the view with the theme's background until the page
// paints, and every document the page starts (the first one, or a fresh one
// after its renderer ended) has the theme before its first paint. A theme
// changed under a loaded page reaches it with the rest of the appearance.
void TiptapWebView::paintThemeFromTheStart()
{
    if (m_startTheme == m_appearance.themeVars)
        return;
    m_startTheme = m_appearance.themeVars;
    const QColor background = QColor::fromString(m_appearance.themeVars.value(u"bg"_s));
    if (background.isValid())
        page()->setBackgroundColor(background);
    QWebEngineScriptCollection& scripts = page()->scripts();
    for (const QWebEngineScript& old : scripts.find(themeScriptName))
        scripts.remove(old);
    scripts.insert(documentStartScript(themeScriptName, themeScript(m_appearance.themeVars)));
}

void TiptapWebView::editorDidBecomeReady()
{
    applyAppearance();
    if (std::exchange(m_restarting, false)) {
        m_bridge->initReadAloud(m_readAloudVoice, m_readAloudRate);
        m_keyboardComing = false;
        if (!m_handOver->isWaitingForNextPage()) {
            m_bridge->resumeFlushes();
            updateTextSafety();
            return;
        }
        // Back after its renderer ended, with the sheet as last reported and
        // the caret where it was then: the keys the page before had not
        // reported go into it, then those typed for it since, once its
        // caret is in place. The keyboard goes with them if the page had it;
        // otherwise it stays where the writer put it since.
        m_restoring = true;
        handOverKeyboard({{"type"_L1, "focus"_L1}}, m_heldKeys ? KeyboardMove::takeIt : KeyboardMove::leaveIt);
        return;
    }
    enterDocument();
    // The keyboard was handed to the page before it was ready (a card just
    // opened from the board): it takes it now, with the keys typed since.
    if (m_handOver->isWaitingForNextPage()) {
        m_keyboardComing = false;
        takeKeyboard();
    }
}

void TiptapWebView::renderProcessEnded()
{
    if (m_takenDown) {
        m_bridge->pageProcessEnded();
        m_handOver->deliver();
        return;
    }
    // What the host holds goes to the disk now; the keys the page had not
    // reported are kept for the page that comes.
    m_bridge->flushPendingChange();
    QList<PageInputFence::Event> unreported = m_fence->takeUnreported();
    // A restore cut short leaves what it had not handed over held, first.
    m_restoring = false;
    m_restoredUpTo = 0;
    const bool stopping = m_sinceRestart.isValid()
                          && m_sinceRestart.elapsed() < std::chrono::milliseconds(restartWindow).count();
    m_stopped = stopping;
    m_bridge->pageProcessEnded(!stopping);
    // The page answers no hand-over now. The keys it had not reported, those
    // held for it and those the writer types on wait for the page that
    // comes, in the view, which keeps the keyboard meanwhile if it had it.
    if (m_heldKeys || m_handOver->isHolding() || !unreported.isEmpty()) {
        m_handOver->holdForNextPage();
        m_handOver->putFirst(std::move(unreported));
    }
    if (m_heldKeys || m_handOver->isHolding()) {
        m_heldKeys = true;
        keepKeyboard();
        // The engine takes the ended page's widget, and the keyboard with it,
        // away a moment later.
        QTimer::singleShot(0, this, [this] {
            if (m_handOver->isWaitingForNextPage() && m_heldKeys)
                keepKeyboard();
        });
    }
    if (stopping) {
        // Ending again so soon, it would likely end again: the writer decides.
        m_restarting = false;
        emit pageStopped();
        updateTextSafety();
        return;
    }
    // Loaded on a turn of its own, once the engine is done with the old page.
    QTimer::singleShot(0, this, &TiptapWebView::restartPage);
    emit pageRestarted();
    updateTextSafety();
}

bool TiptapWebView::isTextSafe() const
{
    if (m_handOver->isWaitingForNextPage() && m_handOver->holdsAny())
        return false;
    if (m_restoring || (m_bridge && m_bridge->hasPendingChange()))
        return false;
    return m_fence->coveredCount() >= m_restoredUpTo;
}

void TiptapWebView::updateTextSafety()
{
    const bool safe = isTextSafe();
    if (std::exchange(m_textSafe, safe) != safe)
        emit textSafetyChanged(safe);
}

void TiptapWebView::reloadPage()
{
    if (m_takenDown)
        return;
    // The writer asked for the page again: it takes the keys once it is
    // back, and what is typed until then waits for it.
    m_heldKeys = true;
    m_handOver->holdForNextPage();
    restartPage();
}

void TiptapWebView::restartPage()
{
    if (m_takenDown)
        return;
    m_stopped = false;
    m_sinceRestart.start();
    m_restarting = true;
    // Flushes asked meanwhile wait for this page.
    m_bridge->pageProcessEnded(true);
    const bool keys = m_handOver->isWaitingForNextPage();
    // A new page rather than the ended one loaded again: the engine, when a
    // page it had loaded again after its renderer ended went, let the next
    // editor page made at once start without its start scripts, and that
    // page never said "ready". The bridge gives the new page's "ready" the
    // sheet as last set or reported.
    startNewPage();
    // The old page's widget, hidden as it goes, passed the keyboard on.
    if (keys)
        keepKeyboard();
}

void TiptapWebView::keepKeyboard()
{
    if (!isVisible())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus != this && !isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

void TiptapWebView::enterDocument()
{
    if (m_takenDown)
        return;
    m_bridge->initReadAloud(m_readAloudVoice, m_readAloudRate);
    m_keyboardComing = true;
    m_keyboardTakenOut = false;
    // Unless the keyboard was settled on the page sooner (the writer may be
    // in the list again by now), or the writer took it out of the page.
    QTimer::singleShot(focusDelay, this, [this] {
        if (std::exchange(m_keyboardTakenOut, false))
            m_keyboardComing = false;
        else if (m_keyboardComing)
            focusEditor();
    });
}

void TiptapWebView::leaveDocument()
{
    m_keyboardComing = true;
    if (!m_takenDown)
        stopDocument();
}

void TiptapWebView::stopDocument()
{
    m_bridge->flushPendingChange();
    m_bridge->send({{"type"_L1, "readAloudStop"_L1}, {"reason"_L1, "editorSwitch"_L1}});
    m_readAloud->stop();
}

void TiptapWebView::focusEditor()
{
    m_keyboardComing = false;
    if (m_takenDown || KeyboardBrowsing::holdsKeys(QApplication::focusWidget()))
        return;
    takeKeyboard();
}

void TiptapWebView::takeKeyboard()
{
    handOverKeyboard({{"type"_L1, "focus"_L1}});
}

void TiptapWebView::takeKeyboardAt(qint64 from, qint64 to)
{
    handOverKeyboard({{"type"_L1, "reveal"_L1}, {"from"_L1, from}, {"to"_L1, to}});
}

void TiptapWebView::handOverKeyboard(QJsonObject command, KeyboardMove move)
{
    if (m_takenDown)
        return;
    // Taken before the focus moves: the list lets go of them as it loses it.
    QList<std::shared_ptr<const QEvent>> first;
    if (move == KeyboardMove::takeIt) {
        for (const KeyboardBrowsing::HeldKey& held : KeyboardBrowsing::takeHeldKeys(QApplication::focusWidget()))
            first.append(held.event);
    }
    const qint64 handOver = m_handOver->begin(std::move(first));
    if (move == KeyboardMove::takeIt && isVisible())
        setFocus();
    command.insert("handOver"_L1, handOver);
    m_bridge->send(command);
    // No page to answer yet (a new one still loading): the keys wait for
    // it, which takes them as soon as it is ready.
    if (!m_bridge->isEditorReady())
        m_handOver->holdForNextPage();
}

void TiptapWebView::takeKeyboardOnceShown()
{
    if (!m_takenDown && !m_keyboardComing)
        takeKeyboard();
}

void TiptapWebView::insertImageFromChooser()
{
    const QString path = m_imageChooser(this);
    if (path.isEmpty())
        return;
    if (const std::optional<ImageInsert> image = ImageInsert::fromFile(path))
        m_bridge->insertImage(image->src, image->alt);
}

void TiptapWebView::takeDown()
{
    if (m_takenDown)
        return;
    m_takenDown = true;
    stopDocument();
    m_receiver->detach();
    m_channel->deregisterObject(m_receiver);
    // The bridge outlives this view by one turn, so whoever listens can still
    // tell which editor went away.
    m_bridge->setScriptSink(nullptr);
    m_bridge->setParent(nullptr);
    m_bridge->releaseLater();
}
