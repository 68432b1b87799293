#include "KeyboardBackAfterBox.h"

#include "KeysOfGoneWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

KeyboardBackAfterBox::KeyboardBackAfterBox(QWidget* box, QWidget* behind)
    : QObject(box->windowHandle())
    , m_box(box)
    , m_behind(behind)
    , m_behindWindow(behind ? behind->window() : nullptr)
{
    box->windowHandle()->installEventFilter(this);
    rememberWindowId();
}

void KeyboardBackAfterBox::watch(QWidget* box, QWidget* behind)
{
    if (!box)
        return;
    KeysOfGoneWindows::install();
    if (!box->windowHandle())
        box->winId();
    if (box->windowHandle())
        new KeyboardBackAfterBox(box, behind);
}

void KeyboardBackAfterBox::answering(QWidget* box)
{
    QWindow* window = box ? box->windowHandle() : nullptr;
    if (auto* watcher = window ? window->findChild<KeyboardBackAfterBox*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        watcher->askForKeyboard();
}

void KeyboardBackAfterBox::askForKeyboard()
{
    m_answered = true;
    if (m_behind && m_behind->isVisible())
        m_behind->window()->activateWindow();
    else if (!m_behind && m_behindWindow && m_behindWindow->isVisible())
        m_behindWindow->activateWindow();
}

void KeyboardBackAfterBox::rememberWindowId()
{
    QWidget* behind = windowBehind();
    KeysOfGoneWindows::remember(static_cast<QWindow*>(parent()), behind ? behind->windowHandle() : nullptr);
}

QWidget* KeyboardBackAfterBox::windowBehind() const
{
    return m_behind ? m_behind->window() : m_behindWindow.data();
}

bool KeyboardBackAfterBox::eventFilter(QObject* watched, QEvent* event)
{
    // A menu shown again has a window of its own again.
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        rememberWindowId();
        return false;
    }
    // Answered: hidden only. Closed from the desktop's title bar before any
    // answer, it closes as any window does.
    if (event->type() == QEvent::Close && m_box && m_answered) {
        m_box->hide();
        return true;
    }
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Whoever now has the keyboard in the window behind reads them; the
    // widget the box was shown over may have gone meanwhile.
    QWidget* window = windowBehind();
    QWindow* behind = window ? window->windowHandle() : nullptr;
    if (!key || static_cast<QWindow*>(watched)->isVisible() || !behind)
        return false;
    QCoreApplication::sendEvent(behind, event);
    return true;
}
