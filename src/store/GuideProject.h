#pragma once

#include <QString>

class ProjectDoc;
class SheetRef;
class Workspace;

// The library's starter projects: the read-only "Getting Started" guide and
// an empty first project for a new library, and the guide brought up to date
// in a library that has one. Main thread only, after the library is loaded.
namespace DocumentActions {

// The user-defaults key of the guide content last written to this library
// (an integer; absent reads as 0).
inline const QString guideVersionKey = QStringLiteral("guide_version");

// An empty library receives the guide and "My First Project"; any other has
// its guide updated.
void ensureStarterProjects(Workspace& workspace);

// Brings an existing guide up to the current content, once: sheets the
// writer never changed get the current text and synopsis, missing ones are
// made, and the guide's sheets go first in their order, ahead of anything
// else at the top of the guide. A library without a guide is only marked as
// up to date.
void updateGuideProject(Workspace& workspace);

// Gives one sheet a guide entry's synopsis and body, and stamps both its
// dates with one instant, which marks it as untouched guide content.
void writeGuideSheet(SheetRef& sheet, const ProjectDoc& project, const QString& synopsis, const QString& html);

}  // namespace DocumentActions
