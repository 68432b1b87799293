#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where a program finds the folders that come with it (the editor page, the
// spelling dictionary): beside itself once installed, or, run from a CMake
// build tree (the program itself, a test), at the top of that tree. No path
// is compiled in, so an installed program never looks into a build tree.
namespace ProgramFolders {

// The folder of the running executable, links resolved.
QString programFolder();

// The nearest folder at or above `folder` that holds a CMakeCache.txt.
std::optional<QString> buildTreeAbove(const QString& folder);

// Where a folder of that name may be, in order: beside the program, then at
// the top of the build tree the program runs from.
QStringList candidates(const QString& name);
QStringList candidates(const QString& name, const QString& programFolder);

}  // namespace ProgramFolders
