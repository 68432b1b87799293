#include "CtrlTabLeaves.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace {

// The keyboard goes to the widget that follows (or precedes) the area in the
// window's focus chain and takes Tab focus.
void leave(QWidget* area, bool forward)
{
    QWidget* const from = QApplication::focusWidget();
    if (!from || (from != area && !area->isAncestorOf(from)))
        return;
    const auto takesTab = [area](QWidget* widget) {
        return widget != area && !area->isAncestorOf(widget) && widget->window() == area->window()
               && !widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()
               && widget->isEnabled();
    };
    for (QWidget* next = from;;) {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (next == from)
            return;
        if (takesTab(next)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace

void CtrlTabLeaves::install(QWidget* area)
{
    for (const bool forward : {true, false}) {
        auto* shortcut = new QShortcut(area);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Shift+Tab comes as Backtab from some keyboards and as Tab from others.
        shortcut->setKeys(forward ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Tab)}
                                  : QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
        QObject::connect(shortcut, &QShortcut::activated, area, [area, forward] { leave(area, forward); });
    }
}
