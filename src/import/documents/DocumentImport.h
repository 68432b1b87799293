#pragma once

#include "DocumentConversion.h"
#include "ModelPtr.h"

#include <QList>
#include <QStringList>

// Document files into new sheets: each file becomes one sheet, titled after
// the file and placed at the end of the group (which then shows expanded) or
// of the project's top level, holding the file converted to HTML and its
// word count. Runs on the main thread, where the model lives.
namespace DocumentImporter {

struct ImportResult {
    QList<SheetPtr> sheets;  // the new sheets, in the order of their files
    QStringList failures;    // one message per file that did not become a sheet, in file order
};

// A file that cannot be converted, or whose text cannot be written, leaves
// no sheet and adds its message; the other files are imported all the same.
// The manifest is saved once when at least one sheet was made.
ImportResult importFiles(const QStringList& paths, const ProjectPtr& project, const GroupPtr& group,
                         const ConversionOptions& options = {});

// The title of the sheet a file becomes: its name without the last
// extension, "Untitled" when nothing is left.
QString sheetTitle(const QString& path);

}  // namespace DocumentImporter
