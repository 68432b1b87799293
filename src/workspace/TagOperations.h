#pragma once

#include "ModelQueries.h"

#include <QList>
#include <QString>

#include <optional>

class Workspace;

// Tags are the free words writers put on sheets. Two tags are one when they
// are equal ignoring case; each sheet keeps the form it was given, and the
// library keeps one colour per tag, under its lower-case form. Every
// operation saves what it changed and writes nothing when nothing changed.

// The name as a tag: white-space runs become one space, the ends are
// trimmed, at most 40 characters are kept, and a tag the library already has
// in another case is given that tag's form. Nothing when no text is left.
std::optional<QString> normalizeTagName(const QString& name, const Workspace& workspace);

// Puts the tag at the end of each sheet's tags unless it has it in some case.
void addTag(const QString& name, const QList<SheetInProject>& sheets, const Workspace& workspace);

// Takes every case variant of the name (used as given) off each sheet.
void removeTag(const QString& name, const QList<SheetInProject>& sheets);

// Sets the tag's colour key; nothing removes the colour.
void setTagColor(const std::optional<QString>& colorKey, const QString& tag, Workspace& workspace);

// Renames the tag on every sheet of the library, trashed sheets included, and
// moves its colour unless the new name has one. Renaming to a case variant of
// the old name changes its case everywhere. Gives the name the tag is stored
// under now; nothing when no text is left and nothing changed.
std::optional<QString> renameTag(const QString& oldName, const QString& newName, Workspace& workspace);

// Takes the tag off every sheet of the library, trashed sheets included, and
// drops its colour.
void deleteTag(const QString& tag, Workspace& workspace);
