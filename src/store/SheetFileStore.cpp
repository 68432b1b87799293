/*
 * Keeps a sheet's files on disk in step with its SheetRef: the HTML file with its embedded meta
 * block, and the JSON sidecar beside it. Both paths are worked out from the sheet's current file
 * name on every call, so changing that name on the SheetRef changes which files all later calls
 * touch. Changes to existing HTML go through one read and one rewrite helper, which leave
 * unreadable files alone and skip writes that would change nothing. Renaming moves the files first
 * and updates the SheetRef afterwards, while deleting tries the trash before removing for good.
 * Failures are logged here, and several functions also hand them back to the caller.
 */
#include "SheetFileStore.h"

#include "AtomicFile.h"
#include "ContainedFiles.h"
#include "FileManager.h"
#include "FileNames.h"
#include "Log.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using ProjectPaths::existsAt;
using ProjectPaths::withoutExtension;

const QString htmlExtension = QStringLiteral("html");
const QString sidecarSuffix = QStringLiteral(".tiptap.json");

QString sheetsFolder(const ProjectDoc& project)
{
    return ProjectPaths::sheetsFolder(project.folderURL());
}

// The sidecar's name is derived from the sheet's file name and stored nowhere in this code, so
// whatever renames the one must rename the other.
QString sidecarName(const QString& fileName)
{
    return withoutExtension(fileName) + sidecarSuffix;
}

// The file's text when it can be read as UTF-8; empty text when there is no
// file; nothing when a file is there but cannot be read as text (another
// encoding, binary bytes, no permission, a symbolic link). Such a file is
// never rewritten.
std::optional<QString> readExistingText(const QString& path, const ProjectDoc& project)
{
    if (!existsAt(path))
        return QString();
    return ContainedFiles::readUtf8(path, project.folderURL());
}

// Writes html with a fresh meta block when that changes anything.
AtomicFile::Result rewriteMetaBlock(const SheetRef& sheet, const QString& path, const QString& text)
{
    const QString embedded = embedMetaBlock(text, sheet);
    // An unchanged block leaves the file untouched on disk, modification time included.
    if (embedded == text)
        return {};
    const AtomicFile::Result written = AtomicFile::write(path, embedded.toUtf8());
    if (!written)
        Log::warning(Log::FileStore, QStringLiteral("meta block write failed: ") + written.error);
    return written;
}

}  // namespace

QString sheetFileURL(const SheetRef& sheet, const ProjectDoc& project)
{
    return QDir(sheetsFolder(project)).filePath(sheet.fileName());
}

QString sheetSidecarURL(const SheetRef& sheet, const ProjectDoc& project)
{
    return QDir(sheetsFolder(project)).filePath(sidecarName(sheet.fileName()));
}

// True only for a direct child of the sheets folder. The path is cleaned as text first, so a sheet
// named "../x.html" resolves to the folder above and fails, and so does "sub/x.html", whose parent
// is "sub". An empty sheet name yields the folder itself, which fails too. Symbolic links are not
// resolved.
bool isInSheetsFolder(const QString& path, const ProjectDoc& project)
{
    const QFileInfo entry(QDir::cleanPath(path));
    const QString folder = QDir::cleanPath(QFileInfo(sheetsFolder(project)).absoluteFilePath());
    return !entry.fileName().isEmpty() && entry.absolutePath() == folder;
}

// The two writes are independent: a failed HTML write does not stop the sidecar from being
// written, and each error lands in its own field of the result. Only the HTML receives a meta
// block.
SheetWriteResult writeSheetFiles(const SheetRef& sheet, const ProjectDoc& project, const QString& html,
                                 const QString& json)
{
    ProjectStore::ensureDirectory(sheetsFolder(project));
    SheetWriteResult result;
    if (const auto written = AtomicFile::write(sheetFileURL(sheet, project), embedMetaBlock(html, sheet).toUtf8());
        !written) {
        result.htmlError = written.error;
        Log::warning(Log::FileStore, QStringLiteral("HTML write failed for ") + sheet.fileName() + QStringLiteral(": ")
                                         + written.error);
    }
    if (const auto written = AtomicFile::write(sheetSidecarURL(sheet, project), json.toUtf8()); !written) {
        result.jsonError = written.error;
        Log::warning(Log::FileStore, QStringLiteral("JSON write failed for ") + sheet.fileName() + QStringLiteral(": ")
                                         + written.error);
    }
    return result;
}

AtomicFile::Result syncSheetMetaBlock(const SheetRef& sheet, const ProjectDoc& project)
{
    const QString path = sheetFileURL(sheet, project);
    // readExistingText gives empty text for a missing file, so without this check the rewrite
    // would create a file holding nothing but a meta block.
    if (!existsAt(path))
        return {};
    if (const auto text = readExistingText(path, project))
        return rewriteMetaBlock(sheet, path, *text);
    // A file that cannot be read as text gets the same empty result as one that needed no change;
    // only a failed write reports an error.
    return {};
}

void stampSheetID(const SheetRef& sheet, const ProjectDoc& project)
{
    const QString path = sheetFileURL(sheet, project);
    const auto text = readExistingText(path, project);
    // Only the ID is compared here. A block with the right ID stays as it is even if its other
    // contents are out of date; syncSheetMetaBlock is what refreshes those.
    if (!text || readMetaID(*text) == sheet.id())
        return;
    (void)rewriteMetaBlock(sheet, path, *text);  // logged there; the next load stamps again
}

QString renameSheet(SheetRef& sheet, const ProjectDoc& project, const QString& newTitle)
{
    const QString oldName = sheet.fileName();
    // The base, not the bare sanitised title: a long title is cut to fit the
    // file system, and the cut name must still count as "the same".
    const QString candidate = ProjectStore::fileNameBase(newTitle, QStringLiteral("Untitled")) + u'.' + htmlExtension;
    // A change of letter case alone, such as "Intro.html" to "intro.html", keeps the file where it
    // is and changes just the title.
    if (candidate.toLower() == oldName.toLower()) {
        sheet.setTitle(newTitle);
        syncSheetMetaBlock(sheet, project);
        return oldName;
    }

    // Both old paths must be taken before setFileName, since they are built from the sheet's
    // current name.
    const QString oldFile = sheetFileURL(sheet, project);
    const QString oldSidecar = sheetSidecarURL(sheet, project);
    const QString newName = ProjectStore::uniqueSheetFileName(project, newTitle, htmlExtension);
    const QDir sheets(sheetsFolder(project));
    QFile file(oldFile);
    if (!isInSheetsFolder(oldFile, project)) {
        Log::warning(Log::FileStore, QStringLiteral("rename refused for ") + oldName
                                         + QStringLiteral(": the name leads out of the sheets folder"));
    } else if (file.rename(sheets.filePath(newName))) {
        // QFile::rename does not overwrite, so reaching this point means the text now has its new
        // name. A sheet without a sidecar is normal and gives no warning.
        if (existsAt(oldSidecar)) {
            QFile sidecar(oldSidecar);
            // The text moved; a sidecar left behind only costs the editor's
            // cached document, which its next save writes again.
            if (!sidecar.rename(sheets.filePath(sidecarName(newName))))
                Log::warning(Log::FileStore, QStringLiteral("sidecar rename failed for ") + oldName
                                                 + QStringLiteral(": ") + sidecar.errorString());
        }
        sheet.setFileName(newName);
    } else {
        // Pointing the sheet at a name nothing was moved to would lose its text.
        Log::warning(Log::FileStore, QStringLiteral("rename failed for ") + oldName + QStringLiteral(": ")
                                         + file.errorString());
    }
    // The title changes even when the files could not be moved. The sync comes last because it
    // finds the file by the sheet's name and builds the block from the sheet, so both must be
    // final. The returned name is the old one if the move failed.
    sheet.setTitle(newTitle);
    syncSheetMetaBlock(sheet, project);
    return sheet.fileName();
}

// Every step runs even after an earlier one failed. The result is the first problem met, or an
// empty string when there was none.
QString deleteSheetFiles(const SheetRef& sheet, ProjectDoc& project)
{
    QString problem;
    const auto note = [&problem](const QString& error) {
        if (problem.isEmpty())
            problem = error;
    };
    for (const QString& file : {sheetFileURL(sheet, project), sheetSidecarURL(sheet, project)}) {
        if (isInSheetsFolder(file, project)) {
            note(trashOrRemove(file));
        } else {
            const QString refused = QStringLiteral("delete refused for ") + sheet.fileName()
                                    + QStringLiteral(": the name leads out of the sheets folder");
            Log::warning(Log::FileStore, refused);
            note(refused);
        }
    }
    note(trashOrRemove(ProjectPaths::versionsFolder(project.folderURL(), sheet.id())));
    note(trashOrRemove(sheetNotesURL(sheet, project)));
    // The sheet leaves the project's set of noted sheets whether or not its notes file could be
    // deleted.
    QSet<QUuid> noted = project.notedSheetIDs();
    noted.remove(sheet.id());
    project.setNotedSheetIDs(noted);
    return problem;
}

void revealSheetInFinder(const SheetRef& sheet, const ProjectDoc& project)
{
    const QString file = sheetFileURL(sheet, project);
    FileManager::showItem(QFileInfo::exists(file) ? file : sheetsFolder(project));
}

// An empty result means nothing is left at the path, including when nothing was there to begin
// with.
QString trashOrRemove(const QString& path)
{
    if (!existsAt(path))
        return {};
    const Trash::Result trashed = Trash::moveToTrash(path);
    if (trashed)
        return {};
    const QFileInfo item(path);
    Log::warning(Log::FileStore, QStringLiteral("trash failed for ") + item.fileName() + QStringLiteral(": ")
                                     + trashed.error + QStringLiteral("; removing"));
    // isDir follows symbolic links, so a link to a folder is sent to QFile::remove, which deletes
    // the link and not the contents of its target.
    if (item.isDir() && !item.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    // Success is judged by whether the path is gone, not by what the removal calls returned. The
    // message carries the trash's error.
    if (!existsAt(path))
        return {};
    const QString left = QStringLiteral("cannot delete %1: %2").arg(path, trashed.error);
    Log::warning(Log::FileStore, left);
    return left;
}
