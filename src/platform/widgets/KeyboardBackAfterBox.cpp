#include "KeyboardBackAfterBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

KeyboardBackAfterBox::KeyboardBackAfterBox(QWidget* box, QWidget* behind)
    : QObject(box->windowHandle())
    , m_box(box)
    , m_behind(behind)
{
    box->windowHandle()->installEventFilter(this);
}

void KeyboardBackAfterBox::watch(QWidget* box, QWidget* behind)
{
    if (!box)
        return;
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
}

bool KeyboardBackAfterBox::eventFilter(QObject* watched, QEvent* event)
{
    // Answered: hidden only. Closed from the desktop's title bar before any
    // answer, it closes as any window does.
    if (event->type() == QEvent::Close && m_box && m_answered) {
        m_box->hide();
        return true;
    }
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    QWindow* behind = m_behind ? m_behind->window()->windowHandle() : nullptr;
    if (!key || static_cast<QWindow*>(watched)->isVisible() || !behind)
        return false;
    QCoreApplication::sendEvent(behind, event);
    return true;
}
