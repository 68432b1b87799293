#include "KeyboardBackAfterMenu.h"

#include "KeyboardBackAfterBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace {

// Whether a right press is on its way to the widget under the pointer: the
// toolkit gives that widget the keyboard before the widget reads the press.
// The button state the toolkit keeps would do as well, were it never left
// stale by a release that went elsewhere (a menu's grab, a window that
// went): a stale right button made every later focus change look like a
// right click, and the keyboard went to wherever it had been before.
class RightPressUnderWay final : public QObject {
public:
    static bool now()
    {
        static RightPressUnderWay* const watcher = new RightPressUnderWay;
        return watcher->m_underWay;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The window reads the press first, then hands it to the widget.
            if (watched->isWindowType())
                m_underWay = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
            else if (watched->isWidgetType())
                m_underWay = false;
            break;
        case QEvent::MouseButtonRelease:
            m_underWay = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    RightPressUnderWay()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
    }

    bool m_underWay = false;
};

}  // namespace

KeyboardBackAfterMenu::KeyboardBackAfterMenu(QWidget* target)
    : QObject(target)
    , m_target(target)
{
    target->installEventFilter(this);
    RightPressUnderWay::now();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Back from the menu: the target had the keyboard before it.
        if (!holds(now) || (old && old->window()->windowType() == Qt::Popup))
            return;
        // The toolkit gives the keyboard on the press, with the button held.
        const bool rightPress = RightPressUnderWay::now();
        m_before = rightPress && old && !holds(old) ? old : nullptr;
    });
}

bool KeyboardBackAfterMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The menu has closed and the toolkit gives the target the keyboard
    // back: it goes on at once to where it was, before the keys typed behind
    // the menu's Escape are read.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
        giveBack(m_target);
    return QObject::eventFilter(watched, event);
}

bool KeyboardBackAfterMenu::holds(const QWidget* widget) const
{
    return widget && (widget == m_target || m_target->isAncestorOf(widget));
}

void KeyboardBackAfterMenu::watch(QWidget* target)
{
    if (target && !target->findChild<KeyboardBackAfterMenu*>(QString(), Qt::FindDirectChildrenOnly))
        new KeyboardBackAfterMenu(target);
}

void KeyboardBackAfterMenu::giveBack(QWidget* target)
{
    auto* watcher = target ? target->findChild<KeyboardBackAfterMenu*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!watcher)
        return;
    QWidget* before = std::exchange(watcher->m_before, nullptr);
    if (before && before->isVisible() && before->isEnabled() && QApplication::focusWidget() == target)
        before->setFocus(Qt::PopupFocusReason);
}

QMenu* KeyboardBackAfterMenu::keptMenu(QWidget* owner)
{
    return keep(new QMenu, owner);
}

QMenu* KeyboardBackAfterMenu::keep(QMenu* menu, QWidget* owner)
{
    // Kept by the owner's window, not the owner: opening a card from the
    // board's menu replaces the board, and a menu going with it would take
    // its window and the keys on their way to it along.
    static const QString name = QStringLiteral("keptContextMenu");
    QWidget* window = owner->window();
    for (QMenu* before : window->findChildren<QMenu*>(name, Qt::FindDirectChildrenOnly)) {
        if (before != menu)
            delete before;
    }
    menu->setParent(window, menu->windowFlags());
    menu->setObjectName(name);
    KeyboardBackAfterBox::watch(menu, window);
    return menu;
}
