#pragma once

#include "ModelPtr.h"

#include <QList>
#include <QString>

#include <optional>

class ProjectDoc;

// A sheet whose text could not be carried to another project's folder. It
// stays, unchanged, in its source project.
struct SheetMoveFailure {
    SheetPtr sheet;
    QString error;  // the system's reason

    bool operator==(const SheetMoveFailure&) const = default;
};

// Carries the sheets' files from the source project's folder to the
// target's: the text file (renamed " 2", " 3" ... when the target has its
// name), its sidecar, its versions folder and its notes; each sheet then
// names its new file. The text files move first, all of them: when one
// cannot be moved, the ones already moved go back and nothing else happens,
// so the sheets stay whole in the source project. A sheet whose text file is
// missing moves as a record under a free name of the target. A sidecar, versions folder
// or notes file that fails to move is logged. Saves no manifest.
std::optional<SheetMoveFailure> moveSheetsFiles(const QList<SheetPtr>& sheets, ProjectDoc& source,
                                                ProjectDoc& target);

// The same for one sheet.
std::optional<SheetMoveFailure> moveSheetFiles(const SheetPtr& sheet, ProjectDoc& source, ProjectDoc& target);
