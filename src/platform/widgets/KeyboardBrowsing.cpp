#include "KeyboardBrowsing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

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

// Keys of writing: text, Return, Backspace and Delete, with no command key.
bool writes(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return !key.text().isEmpty() && key.text().at(0).isPrint();
    }
}

// More than a writer types before a page shows; what comes after is dropped.
constexpr qsizetype maxHeldKeys = 4096;

bool isReturn(const QKeyEvent& key)
{
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

}  // namespace

KeyboardBrowsing::KeyboardBrowsing(QAbstractItemView* list, Options options)
    : QObject(list)
    , m_list(list)
    , m_options(std::move(options))
{
    list->installEventFilter(this);
    // Clicks land on the viewport, not on the list itself.
    list->viewport()->installEventFilter(this);
    connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_holding && m_options.clickedToType)
            m_options.clickedToType(index);
    });
}

void KeyboardBrowsing::watch(QAbstractItemView* list, std::function<void()> onReturn)
{
    watch(list, Options{.onReturn = std::move(onReturn), .opensForTyping = {}, .clickedToType = {}});
}

void KeyboardBrowsing::watch(QAbstractItemView* list, Options options)
{
    new KeyboardBrowsing(list, std::move(options));
}

namespace {

KeyboardBrowsing* watcherOf(const QWidget* focus)
{
    return focus ? focus->findChild<KeyboardBrowsing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

bool KeyboardBrowsing::holdsKeys(const QWidget* focus)
{
    const KeyboardBrowsing* watcher = watcherOf(focus);
    return watcher && watcher->m_browsing;
}

QList<KeyboardBrowsing::HeldKey> KeyboardBrowsing::takeHeldKeys(QWidget* focus)
{
    KeyboardBrowsing* watcher = watcherOf(focus);
    if (!watcher)
        return {};
    watcher->m_holding = false;
    return std::exchange(watcher->m_held, {});
}

void KeyboardBrowsing::giveBackHeldKeys(QWidget* focus)
{
    if (KeyboardBrowsing* watcher = watcherOf(focus))
        watcher->release();
}

bool KeyboardBrowsing::hold(const QKeyEvent& key)
{
    if (!m_holding)
        return false;
    if (m_held.size() < maxHeldKeys)
        m_held.append(HeldKey{std::shared_ptr<const QKeyEvent>(key.clone())});
    return true;
}

void KeyboardBrowsing::release()
{
    m_holding = false;
    for (const HeldKey& held : std::exchange(m_held, {})) {
        std::unique_ptr<QKeyEvent> again(held.event->clone());
        QApplication::sendEvent(m_list, again.get());
    }
}

bool KeyboardBrowsing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Every key is offered to the shortcuts first; one a shortcut takes
        // (a new sheet, say) never comes as a key press, and is not a move.
        if (watched != m_list)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_holding && writes(*key)) {
            // Held for the page, as a key press: no shortcut of the list's.
            key->accept();
            return true;
        }
        // A key held for the page moves nothing here, nor one that is no
        // move. Whether a move moved the list its press says: a shortcut
        // may take it, or the window hold it back for a command that waits
        // and hand it on later, to whatever has the keyboard then.
        if (m_holding || !movesCurrentRow(*key))
            m_browsing = false;
        break;
    }
    case QEvent::KeyPress: {
        if (watched != m_list)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Every key after the click is the page's, whatever it is: the
        // writer typed it for the sheet the click opens.
        if (hold(*key))
            return true;
        m_browsing = movesCurrentRow(*key);
        if (m_options.onReturn && isReturn(*key)) {
            m_options.onReturn();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (watched == m_list && hold(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        m_browsing = false;
        if (watched != m_list->viewport())
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Keys held since an earlier click stay: they were typed for the
        // sheet it opens, whose page has not taken them yet.
        m_pressedAt = at;
        m_holding = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier
                    && m_options.opensForTyping && m_options.opensForTyping(m_list->indexAt(at));
        break;
    }
    case QEvent::MouseMove: {
        // A drag of the row opens nothing.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_holding && watched == m_list->viewport() && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
            release();
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_list && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            m_browsing = false;
            m_holding = false;
            m_held.clear();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
