/*
 * Builds a menu action, reading its key text as PortableText so that parsing does not depend on
 * the interface language.
 */
#include "MenuActions.h"

#include <QAction>
#include <QKeySequence>

namespace MenuActions {

QAction* make(const QString& title, std::optional<Shortcuts::Command> shortcut, QObject* parent)
{
    auto* action = new QAction(title, parent);
    if (shortcut)
        action->setShortcut(QKeySequence(Shortcuts::keys(*shortcut), QKeySequence::PortableText));
    return action;
}

}  // namespace MenuActions
