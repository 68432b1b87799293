#pragma once

#include <QString>

// The desktop's file manager.
namespace FileManager {

// Opens a file manager window with the item selected (the freedesktop.org
// FileManager1 interface over D-Bus). Where no file manager answers, the
// folder holding the item is opened instead. Returns at once.
void showItem(const QString& path);

}  // namespace FileManager
