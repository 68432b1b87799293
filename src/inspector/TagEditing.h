#pragma once

#include "ModelPtr.h"

#include <QString>
#include <QStringList>

class SheetRef;
class Workspace;

// The rules of the tag editor of one sheet.
namespace TagEditing {

// At most five library tags the sheet lacks, the most used first and
// alphabetical among equals; with input, only those containing it (letter
// case aside). Tags used only in a trash are never offered.
QStringList suggestions(const Workspace& workspace, const SheetRef& sheet, const QString& input);
// "Used in this library" for empty input, "Suggestions" otherwise.
QString suggestionsHeading(const QString& input);

// Adds the trimmed name to the sheet (normalised to the library's spelling;
// a tag the sheet has is not added twice). False for a blank name, which
// leaves the input as it is; true when the input is to be emptied.
bool commit(const QString& name, const SheetPtr& sheet, const ProjectPtr& project, const Workspace& workspace);

// Removes every case variant of the tag from the sheet.
void remove(const QString& tag, const SheetPtr& sheet, const ProjectPtr& project);

// "Remove “<tag>”", the tooltip of a chip's remove button.
QString removeTooltip(const QString& tag);

}  // namespace TagEditing
