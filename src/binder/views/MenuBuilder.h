#pragma once

#include "MenuEntry.h"
#include "ModelPtr.h"

#include <functional>

class QMenu;

// Turns the binder's menu entries into a menu: text only, destructive items
// marked, status submenus built by the status views.
namespace MenuBuilder {

using EditStatuses = std::function<void(const ProjectPtr&)>;

void fill(QMenu& menu, const QList<MenuEntry>& entries, const EditStatuses& editStatuses);

}  // namespace MenuBuilder
