#include "MenuKeysFirst.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

MenuKeysFirst::MenuKeysFirst(QWidget* view) : QObject(view)
{
    view->installEventFilter(this);
    for (QWidget* child : view->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void MenuKeysFirst::install(QWidget* view)
{
    new MenuKeysFirst(view);
}

bool MenuKeysFirst::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The engine puts its widget into the view, as the view's focus
        // proxy, when it makes the page's view.
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        break;
    case QEvent::ShortcutOverride:
        if (m_askingPage || watched != static_cast<QWidget*>(parent())->focusProxy())
            break;
        // Left to the shortcuts: a menu's key runs its item, any other key
        // comes back as a key press below.
        event->ignore();
        return true;
    case QEvent::KeyPress: {
        if (watched != static_cast<QWidget*>(parent())->focusProxy())
            break;
        // No shortcut took the key: the page may now claim it as it would have.
        auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent claim(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->nativeScanCode(),
                        key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                        key->count());
        m_askingPage = true;
        QCoreApplication::sendEvent(watched, &claim);
        m_askingPage = false;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
