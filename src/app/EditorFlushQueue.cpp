#include "EditorFlushQueue.h"

#include "EditorController.h"
#include "Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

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

void EditorFlushQueue::run(Command command)
{
    m_entries.push_back({std::move(command), false});
    startNext();
}

std::shared_ptr<void> EditorFlushQueue::hold()
{
    const quint64 id = ++m_holdCounter;
    m_holds.insert(id);
    watchInput(true);
    const QPointer<EditorFlushQueue> self(this);
    // A page that never answers holds nothing for longer than a flush waits.
    QTimer::singleShot(TiptapBridge::patientFlushWait(), this, [this, id] {
        if (m_holds.contains(id)) {
            Log::warning(Log::Tiptap, u"the editor page did not answer a command within %1 ms"_s.arg(
                                          TiptapBridge::patientFlushWait().count()));
            release(id);
        }
    });
    return std::shared_ptr<void>(nullptr, [self, id](void*) {
        // Dropped inside whatever handler held it last: the queue goes on
        // from a turn of its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id] {
                if (self)
                    self->release(id);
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
    return !m_running && !m_replaying && (m_flushing || !m_holds.isEmpty() || !m_entries.empty());
}

void EditorFlushQueue::release(quint64 hold)
{
    if (m_holds.remove(hold))
        startNext();
}

void EditorFlushQueue::startNext()
{
    if (m_flushing || m_running || !m_holds.isEmpty())
        return;
    if (m_entries.empty()) {
        if (m_heldInput.empty()) {
            watchInput(false);
            return;
        }
        m_entries.push_back({{}, true});
    }
    watchInput(true);
    m_flushing = true;
    m_controller.flushActiveEditor([self = QPointer<EditorFlushQueue>(this)](Outcome outcome) {
        if (self)
            self->flushed(outcome);
    });
}

void EditorFlushQueue::flushed(Outcome outcome)
{
    m_flushing = false;
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    if (entry.settles) {
        if (m_entries.empty())
            replayInput();
    } else if (entry.command) {
        const QPointer<EditorFlushQueue> self(this);
        m_running = true;
        entry.command(outcome);
        if (!self)
            return;
        m_running = false;
    }
    startNext();
}

void EditorFlushQueue::replayInput()
{
    const QPointer<EditorFlushQueue> self(this);
    m_replaying = true;
    while (!m_heldInput.empty() && !m_flushing && m_holds.isEmpty() && m_entries.empty()) {
        HeldEvent held = std::move(m_heldInput.front());
        m_heldInput.erase(m_heldInput.begin());
        QObject* target = held.first;
        if (goesToTheKeyboard(held.second.get()))
            if (QObject* focus = QGuiApplication::focusObject())
                target = focus;
        if (!target)
            continue;
        // Delivered as the desktop delivered it, spontaneous.
        QCoreApplication::instance()->notify(target, held.second.get());
        if (!self)
            return;
    }
    m_replaying = false;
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
    if (!isWritersInput(event) || !holdsInput())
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
