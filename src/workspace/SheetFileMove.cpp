#include "SheetFileMove.h"

#include "FileMove.h"
#include "FileNames.h"
#include "JsonText.h"
#include "Log.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SheetRef.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString sheetsFolderName = QStringLiteral("sheets");
const QString versionsFolderName = QStringLiteral("versions");

// One text file carried to the target project, remembered so that it can go
// back when a later one of the same move fails.
struct TextMove {
    SheetPtr sheet;
    QString from;
    QString to;
    QString newName;
};

QString reasonOf(int error)
{
    return qt_error_string(error);
}

bool existsAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves the sheet's text file into the target's "sheets" folder under a name
// the target does not have yet. Both paths must be entries of a "sheets"
// folder: a file name from the manifest never moves anything else.
std::optional<QString> moveText(const SheetPtr& sheet, const ProjectDoc& source, const ProjectDoc& target,
                                TextMove& move)
{
    const QString targetSheets = QDir(target.folderURL()).filePath(sheetsFolderName);
    ProjectStore::ensureDirectory(targetSheets);
    move.sheet = sheet;
    move.from = sheetFileURL(*sheet, source);
    move.newName = ProjectStore::uniqueSheetFileName(target, QFileInfo(sheet->fileName()).completeBaseName(),
                                                     QStringLiteral("html"));
    move.to = QDir(targetSheets).filePath(move.newName);
    if (!isInSheetsFolder(move.from, source) || !isInSheetsFolder(move.to, target))
        return QStringLiteral("the file name leads out of the sheets folder");
    if (const int error = FileMove::renameWithoutReplacing(move.from, move.to))
        return reasonOf(error);
    return std::nullopt;
}

void moveBack(const TextMove& move)
{
    if (const int error = FileMove::renameWithoutReplacing(move.to, move.from))
        Log::warning(Log::FileStore, QStringLiteral("move back failed for ") + move.newName + QStringLiteral(": ")
                                         + reasonOf(error));
}

// Moves what else belongs to the sheet once its text has arrived, and points
// the sheet at its new file.
void moveCompanions(const TextMove& move, ProjectDoc& source, ProjectDoc& target)
{
    SheetRef& sheet = *move.sheet;
    const QString oldName = sheet.fileName();
    const QString oldSidecar = sheetSidecarURL(sheet, source);
    sheet.setFileName(move.newName);

    if (existsAt(oldSidecar) && isInSheetsFolder(oldSidecar, source)) {
        if (const int error = FileMove::renameWithoutReplacing(oldSidecar, sheetSidecarURL(sheet, target)))
            Log::warning(Log::FileStore, QStringLiteral("sidecar move failed for ") + oldName + QStringLiteral(": ")
                                             + reasonOf(error));
    }

    const QString versions = versionsFolderName + u'/' + JsonText::uuidText(sheet.id());
    const QString oldVersions = QDir(source.folderURL()).filePath(versions);
    if (existsAt(oldVersions)) {
        ProjectStore::ensureDirectory(QDir(target.folderURL()).filePath(versionsFolderName));
        if (const int error = FileMove::renameWithoutReplacing(oldVersions, QDir(target.folderURL()).filePath(versions)))
            Log::warning(Log::FileStore, QStringLiteral("versions move failed for ") + oldName + QStringLiteral(": ")
                                             + reasonOf(error));
    }

    moveSheetNotes(sheet, source, target);
}

}  // namespace

std::optional<SheetMoveFailure> moveSheetsFiles(const QList<SheetPtr>& sheets, ProjectDoc& source,
                                                ProjectDoc& target)
{
    QList<TextMove> moved;
    for (const SheetPtr& sheet : sheets) {
        TextMove move;
        if (const std::optional<QString> error = moveText(sheet, source, target, move)) {
            Log::warning(Log::FileStore, QStringLiteral("move failed for ") + sheet->fileName() + QStringLiteral(": ")
                                             + *error);
            for (auto done = moved.rbegin(); done != moved.rend(); ++done)
                moveBack(*done);
            return SheetMoveFailure{sheet, *error};
        }
        moved.append(move);
    }
    for (const TextMove& move : moved)
        moveCompanions(move, source, target);
    return std::nullopt;
}

std::optional<SheetMoveFailure> moveSheetFiles(const SheetPtr& sheet, ProjectDoc& source, ProjectDoc& target)
{
    return moveSheetsFiles({sheet}, source, target);
}
