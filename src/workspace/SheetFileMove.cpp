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
#include <QSet>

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
    // The sheet's file was missing: only the record moves, nothing to carry back.
    bool textMissing = false;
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

// The file names a sheet arriving in the target must not take: those of its
// sheets (whose files may be missing) and those given earlier in this move.
QSet<QString> namesInUse(const ProjectDoc& project)
{
    QSet<QString> names;
    for (const SheetPtr& sheet : project.allSheets() + project.trash())
        names.insert(sheet->fileName().toCaseFolded());
    return names;
}

// Moves the sheet's text file into the target's "sheets" folder under a name
// the target does not have yet. Both paths must be entries of a "sheets"
// folder: a file name from the manifest never moves anything else.
std::optional<QString> moveText(const SheetPtr& sheet, const ProjectDoc& source, const ProjectDoc& target,
                                QSet<QString>& claimed, TextMove& move)
{
    const QString targetSheets = QDir(target.folderURL()).filePath(sheetsFolderName);
    ProjectStore::ensureDirectory(targetSheets);
    move.sheet = sheet;
    move.from = sheetFileURL(*sheet, source);
    move.newName = ProjectStore::uniqueSheetFileName(
        QFileInfo(sheet->fileName()).completeBaseName(), QStringLiteral("html"), [&](const QString& candidate) {
            return claimed.contains(candidate.toCaseFolded()) || existsAt(QDir(targetSheets).filePath(candidate));
        });
    move.to = QDir(targetSheets).filePath(move.newName);
    if (!isInSheetsFolder(move.from, source) || !isInSheetsFolder(move.to, target))
        return QStringLiteral("the file name leads out of the sheets folder");
    // A sheet without its file has no text to lose; it must not hold back the
    // others of its group.
    move.textMissing = !existsAt(move.from);
    if (move.textMissing)
        return std::nullopt;
    if (const int error = FileMove::renameWithoutReplacing(move.from, move.to))
        return reasonOf(error);
    return std::nullopt;
}

void moveBack(const TextMove& move)
{
    if (move.textMissing)
        return;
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
    QSet<QString> claimed = namesInUse(target);
    for (const SheetPtr& sheet : sheets) {
        TextMove move;
        if (const std::optional<QString> error = moveText(sheet, source, target, claimed, move)) {
            Log::warning(Log::FileStore, QStringLiteral("move failed for ") + sheet->fileName() + QStringLiteral(": ")
                                             + *error);
            for (auto done = moved.rbegin(); done != moved.rend(); ++done)
                moveBack(*done);
            return SheetMoveFailure{sheet, *error};
        }
        claimed.insert(move.newName.toCaseFolded());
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
