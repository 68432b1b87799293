#include "EditorFlushQueue.h"

#include "EditorController.h"
#include "Log.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isWritersInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return event->spontaneous();
    case QEvent::Shortcut:
        // The shortcut map hands a menu key to its action as a sent event.
        return true;
    default:
        return false;
    }
}

bool goesToTheKeyboard(const QEvent* event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
           || event->type() == QEvent::InputMethod;
}

// Quit by its key goes on while a command waits: the writer's way out.
bool isQuit(const QObject* watched, const QEvent* event)
{
    const auto* action = event->type() == QEvent::Shortcut ? qobject_cast<const QAction*>(watched) : nullptr;
    return action && action->menuRole() == QAction::QuitRole;
}

}  // namespace

EditorFlushQueue::EditorFlushQueue(EditorController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
}

EditorFlushQueue::~EditorFlushQueue()
{
    watchInput(false);
}

void EditorFlushQueue::run(FlushedCommand what, Command command)
{
    const bool moves = takesTheWriterElsewhere(what);
    m_entries.push_back({std::move(command), what, moves, false});
    if (moves)
        watchInput(!m_handedOver);
    startNext();
}

void EditorFlushQueue::setMenuInput(MenuInput reachesMenus)
{
    m_reachesMenus = std::move(reachesMenus);
}

void EditorFlushQueue::setSettleKeyboard(std::function<void()> settle)
{
    m_settleKeyboard = std::move(settle);
}

std::shared_ptr<void> EditorFlushQueue::hold()
{
    const quint64 id = ++m_holdCounter;
    m_holds.insert(id);
    watchInput(!m_handedOver);
    const QPointer<EditorFlushQueue> self(this);
    // A page that never answers holds nothing for longer than a flush waits.
    QTimer::singleShot(TiptapBridge::patientFlushWait(), this, [this, id] {
        if (m_holds.contains(id)) {
            Log::warning(Log::Tiptap, u"the editor page did not answer a command within %1 ms"_s.arg(
                                          TiptapBridge::patientFlushWait().count()));
            release(id, false);
        }
    });
    return std::shared_ptr<void>(nullptr, [self, id](void*) {
        // Dropped inside whatever handler held it last: the queue goes on
        // from a turn of its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id] {
                if (self)
                    self->release(id, true);
            },
            Qt::QueuedConnection);
    });
}

bool EditorFlushQueue::isBusy() const
{
    return m_flushing || m_running || !m_holds.isEmpty() || !m_entries.empty() || !m_heldInput.empty();
}

bool EditorFlushQueue::holdsInput() const
{
    // A command that runs may show a dialog of its own; the writer answers it.
    if (m_running || m_replaying || m_handedOver)
        return false;
    // What comes after held input follows it.
    if (!m_heldInput.empty() || !m_holds.isEmpty())
        return true;
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [](const Entry& entry) { return entry.movesTheWriter || entry.settles; });
}

void EditorFlushQueue::handOverHeldInput()
{
    m_handedOver = true;
    replayInput(true);
    m_heldInput.clear();
    watchInput(false);
}

void EditorFlushQueue::release(quint64 hold, bool answered)
{
    if (!m_holds.remove(hold))
        return;
    if (!answered)
        m_pageSilent = true;
    startNext();
}

void EditorFlushQueue::startNext()
{
    if (m_flushing || m_running || !m_holds.isEmpty())
        return;
    if (m_entries.empty()) {
        // The page is not asked again when it left the last flush
        // unanswered, nor when the last command sent it nothing.
        if (!m_heldInput.empty() && (m_pageSilent || m_pageUnchanged || m_handedOver))
            replayInput();
        if (m_heldInput.empty()) {
            if (std::exchange(m_keysForComingPage, false) && waitForComingPage()) {
                m_settleWhenIdle = true;
                return;
            }
            watchInput(false);
            if (std::exchange(m_settleWhenIdle, false) && m_settleKeyboard)
                m_settleKeyboard();
            return;
        }
        if (m_flushing || m_running || !m_entries.empty())
            return;  // a replayed click started a command
        m_entries.push_back({{}, FlushedCommand::sheetDetails, false, true});
    }
    if (m_entries.front().settles && !m_pageSilent && waitForComingPage())
        return;
    watchInput(!m_handedOver && holdsInput());
    m_flushing = true;
    if (m_settleKeyboard)
        m_settleKeyboard();
    m_controller.flushActiveEditor([self = QPointer<EditorFlushQueue>(this)](Outcome outcome) {
        if (self)
            self->flushed(outcome);
    });
}

bool EditorFlushQueue::waitForComingPage()
{
    // The command brought a new editor (a merged sheet where several were
    // shown): the writer's input waits for its page, which takes the
    // keyboard once it is ready. A page that never comes holds nothing for
    // longer than a flush waits.
    TiptapBridge* bridge = m_controller.activeBridge();
    if (!bridge || !bridge->isPageComing())
        return false;
    auto held = std::make_shared<std::shared_ptr<void>>(hold());
    const auto drop = [held] { held->reset(); };
    connect(bridge, &TiptapBridge::ready, this, drop, Qt::SingleShotConnection);
    connect(bridge, &QObject::destroyed, this, drop, Qt::SingleShotConnection);
    return true;
}

void EditorFlushQueue::flushed(Outcome outcome)
{
    m_flushing = false;
    m_pageSilent = outcome == Outcome::unanswered;
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    if (entry.settles) {
        m_pageUnchanged = true;
        if (m_entries.empty())
            replayInput();
    } else if (entry.command) {
        // Whether the command sent the page another document or took the
        // editor away (a switch does either): held keys must not reach the
        // page before it has what the command sent it.
        const TiptapBridge* bridgeBefore = m_controller.activeBridge();
        const QString documentBefore = bridgeBefore ? bridgeBefore->currentSheetId() : QString();
        const QPointer<EditorFlushQueue> self(this);
        m_running = true;
        entry.command(outcome);
        if (!self)
            return;
        m_running = false;
        const TiptapBridge* bridgeAfter = m_controller.activeBridge();
        m_pageUnchanged = entry.what != FlushedCommand::switchSheet && bridgeAfter == bridgeBefore
                          && (!bridgeAfter || bridgeAfter->currentSheetId() == documentBefore);
        // A command from a menu or a key (not a move through a list) that
        // brought a new page: the writer types on into it.
        m_keysForComingPage = entry.movesTheWriter && entry.what != FlushedCommand::switchSheet
                              && bridgeAfter != bridgeBefore && bridgeAfter && bridgeAfter->isPageComing();
    }
    startNext();
}

void EditorFlushQueue::replayInput(bool keysOnly)
{
    const QPointer<EditorFlushQueue> self(this);
    if (!m_heldInput.empty() && m_settleKeyboard) {
        m_settleWhenIdle = false;
        m_settleKeyboard();
        if (!self)
            return;
    }
    m_replaying = true;
    while (!m_heldInput.empty() && (keysOnly || (!m_flushing && m_holds.isEmpty() && m_entries.empty()))) {
        HeldEvent held = std::move(m_heldInput.front());
        m_heldInput.erase(m_heldInput.begin());
        QObject* target = held.first;
        // Keys follow the writer: to whatever has the keyboard now.
        if (goesToTheKeyboard(held.second.get())) {
            if (QObject* focus = QGuiApplication::focusObject())
                target = focus;
        } else if (keysOnly) {
            continue;
        }
        if (!target)
            continue;
        // Delivered as the desktop delivered it, spontaneous.
        QCoreApplication::instance()->notify(target, held.second.get());
        if (!self)
            return;
    }
    m_replaying = false;
    // A replayed click may have asked for a command meanwhile, which found
    // the queue replaying: the input that comes now waits for it.
    watchInput(!m_handedOver && holdsInput());
}

void EditorFlushQueue::watchInput(bool watch)
{
    if (std::exchange(m_watching, watch) == watch)
        return;
    if (watch)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool EditorFlushQueue::eventFilter(QObject* watched, QEvent* event)
{
    if (!isWritersInput(event) || !holdsInput() || isQuit(watched, event)
        || (m_reachesMenus && m_reachesMenus(watched, event)))
        return false;
    // The end of the click or key that started a command goes where its
    // start went; one whose start waits, waits behind it.
    const bool isRelease = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
    if (isRelease && m_heldInput.empty())
        return false;
    m_heldInput.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    event->accept();
    return true;
}
