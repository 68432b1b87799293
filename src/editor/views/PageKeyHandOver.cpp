/*
 * Holds back key presses, key releases and input-method text meant for a web view, and replays
 * them in order to the widget that takes its keys. A hold started by begin() ends in deliver():
 * when answered() brings the latest id, when the timer runs out, or when the held list is full.
 * holdForNextPage() holds without a time limit instead, and answers are ignored until a further
 * begin() ends the wait. Held input is also noted on the fence, if there is one.
 */
#include "PageKeyHandOver.h"

#include "PageInputFence.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "Log.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool isInput(const QEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease
           || event.type() == QEvent::InputMethod;
}

}  // namespace

PageKeyHandOver::PageKeyHandOver(QWidget* view, PageInputFence* fence)
    : QObject(view)
    , m_view(view)
    , m_fence(fence)
{
    m_bound.setSingleShot(true);
    m_bound.setInterval(answerBound);
    connect(&m_bound, &QTimer::timeout, this, &PageKeyHandOver::deliver);
}

QWidget* PageKeyHandOver::keyTarget() const
{
    // The engine's widget for keys, the view's focus proxy once the page has
    // a view; the view itself before.
    QWidget* proxy = m_view->focusProxy();
    return proxy ? proxy : m_view;
}

// Starts or renews a hold, restarting the timer, and returns its id; the events in first go behind
// those already held. Only the newest id counts: after calls that returned 4 and 5, answered(4)
// does nothing and answered(5) delivers.
qint64 PageKeyHandOver::begin(QList<std::shared_ptr<const QEvent>> first)
{
    m_holding = true;
    // Installed last, so it sees the keys before anyone else there.
    watch(keyTarget());
    for (std::shared_ptr<const QEvent>& event : first)
        m_held.append(std::move(event));
    if (!m_held.isEmpty() && m_fence)
        m_fence->noteHeldInput();
    m_bound.start();
    return ++m_latest;
}

void PageKeyHandOver::holdForNextPage()
{
    m_holding = true;
    m_bound.stop();
    // A repeated call finds the flag set and leaves, as the application filter is already in
    // place.
    if (std::exchange(m_waitingForPage, true))
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    // The page's widget goes and the next one comes: whatever widget of the
    // view the keys go to meanwhile, they are held.
    QCoreApplication::instance()->installEventFilter(this);
}

void PageKeyHandOver::putFirst(QList<std::shared_ptr<const QEvent>> events)
{
    if (events.isEmpty())
        return;
    const bool wasEmpty = m_held.isEmpty();
    // With c held and a, b passed in, the list becomes a, b, c.
    m_held = std::move(events) + m_held;
    if (m_fence)
        m_fence->noteHeldInput();
    if (wasEmpty && m_waitingForPage)
        emit heldForNextPage();
}

void PageKeyHandOver::watch(QWidget* target)
{
    if (std::exchange(m_waitingForPage, false))
        QCoreApplication::instance()->removeEventFilter(this);
    if (target == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = target;
    m_watched->installEventFilter(this);
}

void PageKeyHandOver::stopWatching()
{
    if (std::exchange(m_waitingForPage, false))
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
}

void PageKeyHandOver::answered(qint64 id)
{
    if (m_holding && !m_waitingForPage && id == m_latest)
        deliver();
}

void PageKeyHandOver::deliver()
{
    if (!m_holding)
        return;
    // Holding and watching end before the replay; otherwise the events sent below would come back
    // through eventFilter() and be held again.
    m_holding = false;
    m_askedForPage = false;
    m_bound.stop();
    stopWatching();
    QWidget* target = keyTarget();
    for (const std::shared_ptr<const QEvent>& held : std::exchange(m_held, {})) {
        // The kept event is const and sendEvent() needs a modifiable one, so a copy is sent.
        std::unique_ptr<QEvent> again(held->clone());
        QCoreApplication::sendEvent(target, again.get());
    }
    emit delivered();
}

// Returns true when the event was kept and must go no further, false when the caller should let it
// through.
bool PageKeyHandOver::hold(const QEvent& event)
{
    if (m_held.size() >= maxHeldEvents) {
        if (!m_waitingForPage) {
            // The page is there: it takes what waits now, and this after it.
            Log::warning(Log::Tiptap, u"the editor page took %1 keys without answering; they go to it now"_s.arg(
                                          m_held.size()));
            deliver();
            return false;
        }
        // Nothing is let go: the page that is to take it all is asked for.
        if (!std::exchange(m_askedForPage, true)) {
            Log::warning(Log::Tiptap, u"%1 keys wait for the editor page; it is loaded again to take them"_s.arg(
                                          m_held.size()));
            // Queued, so the request runs from the event loop and not inside the filter that is
            // handling this key.
            QMetaObject::invokeMethod(this, &PageKeyHandOver::nextPageNeeded, Qt::QueuedConnection);
        }
    }
    const bool first = m_held.isEmpty();
    m_held.append(std::shared_ptr<const QEvent>(event.clone()));
    if (m_fence)
        m_fence->noteHeldInput();
    if (first && m_waitingForPage)
        emit heldForNextPage();
    return true;
}

bool PageKeyHandOver::isForTheView(QObject* receiver) const
{
    // The application filter sees objects of other kinds too; the cast below is valid only for
    // widgets.
    if (!receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    return widget == m_view || m_view->isAncestorOf(widget);
}

bool PageKeyHandOver::eventFilter(QObject* watched, QEvent* event)
{
    if (m_holding && isInput(*event) && (m_waitingForPage ? isForTheView(watched) : watched == m_watched)
        && hold(*event))
        return true;
    return QObject::eventFilter(watched, event);
}
