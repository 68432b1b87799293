#include "SheetTextForEditor.h"

#include "ContainedFiles.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "TextDecoding.h"

#include <QCoreApplication>
#include <QFileInfo>

SheetTextForEditor readSheetForEditor(const SheetRef& sheet, const ProjectDoc& project)
{
    const QString path = sheetFileURL(sheet, project);
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return {};
    if (file.isSymLink()) {
        return {QString(), QCoreApplication::translate(
                               "EditorPane", "The file of this sheet is a symbolic link, which Tarnwicket never "
                                             "follows, so nothing typed here is saved. Its file is left as it is.")};
    }
    const std::optional<QByteArray> bytes = ContainedFiles::read(path, project.folderURL());
    if (!bytes) {
        return {QString(), QCoreApplication::translate(
                               "EditorPane", "The file of this sheet could not be read, so nothing typed here is "
                                             "saved. Its file is left as it is.")};
    }
    return {stripMetaTags(TextDecoding::decodeHtml(*bytes)), QString()};
}
