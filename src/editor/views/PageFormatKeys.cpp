#include "PageFormatKeys.h"

#include "TiptapWebView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>

namespace {

// The editor whose page has the keyboard; null when another widget has it.
TiptapWebView* editorWithKeyboard()
{
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
        if (auto* editor = qobject_cast<TiptapWebView*>(widget))
            return editor->bridge() && focused == editor->focusProxy() ? editor : nullptr;
    }
    return nullptr;
}

// While the key goes to the page, no shortcut is looked for: it would be
// this one again.
class NoShortcuts final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        event->accept();
        return true;
    }
};

class ShortcutToPage final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return QObject::eventFilter(watched, event);
        const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
        TiptapWebView* editor = editorWithKeyboard();
        if (!editor || keys.count() != 1)
            return false;
        // Sent at once, while the key is handled: the keys typed before it
        // have gone to the page already, those after it follow.
        const QKeyCombination combination = keys[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QWidget* page = editor->focusProxy();
        NoShortcuts noShortcuts;
        page->installEventFilter(&noShortcuts);
        QCoreApplication::sendEvent(page, &press);
        page->removeEventFilter(&noShortcuts);
        return true;
    }
};

}  // namespace

namespace PageFormatKeys {

void routeThroughPage(QAction* action)
{
    action->installEventFilter(new ShortcutToPage(action));
}

}  // namespace PageFormatKeys
