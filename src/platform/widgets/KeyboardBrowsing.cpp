#include "KeyboardBrowsing.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Keys that move a list's current row: the arrows, a page, the ends, and
// plain typing, which jumps to the row it spells.
bool movesCurrentRow(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    const bool commandHeld = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !commandHeld && !key.text().isEmpty() && key.text().at(0).isPrint() && !key.text().at(0).isSpace();
}

bool isReturn(const QKeyEvent& key)
{
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

}  // namespace

KeyboardBrowsing::KeyboardBrowsing(QAbstractItemView* list, std::function<void()> onReturn)
    : QObject(list)
    , m_list(list)
    , m_onReturn(std::move(onReturn))
{
    list->installEventFilter(this);
    // Clicks land on the viewport, not on the list itself.
    list->viewport()->installEventFilter(this);
}

void KeyboardBrowsing::watch(QAbstractItemView* list, std::function<void()> onReturn)
{
    new KeyboardBrowsing(list, std::move(onReturn));
}

bool KeyboardBrowsing::holdsKeys(const QWidget* focus)
{
    if (!focus)
        return false;
    const auto* watcher = focus->findChild<KeyboardBrowsing*>(QString(), Qt::FindDirectChildrenOnly);
    return watcher && watcher->m_browsing;
}

bool KeyboardBrowsing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every key is offered to the shortcuts first; one a shortcut takes
        // (a new sheet, say) never comes as a key press, and is not a move.
        if (watched == m_list)
            m_browsing = movesCurrentRow(*static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyPress: {
        if (watched != m_list)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        m_browsing = movesCurrentRow(*key);
        if (m_onReturn && isReturn(*key)) {
            m_onReturn();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_browsing = false;
        break;
    case QEvent::FocusOut:
        if (watched == m_list && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_browsing = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
