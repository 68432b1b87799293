#include "PageInputFence.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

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
    return true;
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
        if (!m_sending && watched == keyTarget())
            m_inputSinceFence = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
