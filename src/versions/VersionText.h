#pragma once

#include "Snapshot.h"

#include <QString>

#include <optional>

// A snapshot's body as the rules compare and restore it.

// The file's text without its leading header comments and without sheet meta
// tags; nothing when the file cannot be read or is not valid UTF-8. Callers
// that would write what they read use this, so an unreadable snapshot is
// never mistaken for an empty one.
std::optional<QString> readVersionBody(const Snapshot& snapshot);
// The same for display: an unreadable file gives the empty text.
QString readVersionText(const Snapshot& snapshot);

// Equal as Unicode text under canonical equivalence (composed and decomposed
// accents match); white space and markup count as they are.
bool versionTextsEqual(const QString& a, const QString& b);

class ProjectDoc;
class SheetRef;

// The sheet file's HTML without its meta tags: the empty text when the file
// is missing, nothing when it exists but cannot be read as UTF-8 (a version
// of it would be empty, and restoring over it would lose its bytes).
std::optional<QString> readSheetBody(const SheetRef& sheet, const ProjectDoc& project);
