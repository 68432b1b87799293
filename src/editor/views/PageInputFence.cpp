#include "PageInputFence.h"

#include "Log.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The key the page takes for the fence (F24 there too): on no keyboard a
// writer uses, bound to nothing.
constexpr Qt::Key fenceKey = Qt::Key_F24;

}  // namespace

PageInputFence::PageInputFence(QWidget* view) : QObject(view)
{
    view->installEventFilter(this);
    for (QWidget* child : view->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QWidget* PageInputFence::keyTarget() const
{
    // The engine makes its widget for keys when it makes the page's view
    // and sets it as the view's focus proxy.
    return static_cast<QWidget*>(parent())->focusProxy();
}

bool PageInputFence::send()
{
    QWidget* target = keyTarget();
    if (!target || !std::exchange(m_inputSinceFence, false))
        return false;
    m_sending = true;
    QKeyEvent press(QEvent::KeyPress, fenceKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, fenceKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    m_sending = false;
    ++m_fencesSent;
    return true;
}

void PageInputFence::startPage()
{
    m_inputSinceFence = false;
    m_fencesSent = 0;
    m_coveredFence = 0;
    m_coveredPresses = 0;
    m_sentTotal = 0;
    m_coveredTotal = 0;
    m_journal.clear();
}

void PageInputFence::noteReported(qint64 fences, qint64 keys)
{
    // A report can only come from where the page has been, and from no
    // sooner than what was let go already.
    if (fences > m_fencesSent || fences < m_coveredFence)
        return;
    qint64 dropped = 0;
    while (!m_journal.empty() && m_journal.front().fence < fences) {
        letGoFirst();
        ++dropped;
    }
    // Of the events after that fence, the page counted the key presses,
    // those let go before included.
    if (fences > m_coveredFence) {
        m_coveredFence = fences;
        m_coveredPresses = 0;
    }
    while (!m_journal.empty() && m_journal.front().fence == fences
           && !(m_journal.front().isKeyPress && m_coveredPresses >= keys)) {
        letGoFirst();
        ++dropped;
    }
    if (dropped) {
        m_coveredTotal += dropped;
        emit covered();
    }
}

void PageInputFence::letGoFirst()
{
    const Entry& entry = m_journal.front();
    if (entry.fence > m_coveredFence) {
        m_coveredFence = entry.fence;
        m_coveredPresses = 0;
    }
    if (entry.isKeyPress)
        ++m_coveredPresses;
    m_journal.pop_front();
}

QList<PageInputFence::Event> PageInputFence::takeUnreported()
{
    QList<Event> events;
    for (const Entry& entry : m_journal)
        events.append(entry.event);
    m_coveredTotal = m_sentTotal;
    m_journal.clear();
    return events;
}

bool PageInputFence::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        if (!m_sending && watched == keyTarget()) {
            m_inputSinceFence = true;
            ++m_sentTotal;
            if (m_journal.size() >= maxUnreported) {
                Log::warning(Log::Tiptap, u"the editor page reported none of the last %1 keys; the oldest are "
                                          u"no longer kept for it"_s.arg(maxUnreported));
                letGoFirst();
                ++m_coveredTotal;
            }
            m_journal.push_back({Event(event->clone()), m_fencesSent, event->type() == QEvent::KeyPress});
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
