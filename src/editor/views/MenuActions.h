#pragma once

#include "Shortcuts.h"

#include <QString>

#include <optional>

class QAction;
class QObject;

// Small helpers shared by the editor's menus.
namespace MenuActions {

// An action with the title and, when given, the shortcut of the table.
QAction* make(const QString& title, std::optional<Shortcuts::Command> shortcut, QObject* parent);

}  // namespace MenuActions
