/*
 * Converts each chosen file to HTML and adds it to the project as a new sheet. importFiles() takes
 * the paths one by one through conversion, writing the sheet's files, placing it in the binder and
 * counting its words, and collects failures without stopping at them. The manifest is saved once,
 * at the end, if at least one sheet came in.
 */
#include "DocumentImport.h"

#include "BinderItem.h"
#include "CreationCounts.h"
#include "GroupRef.h"
#include "ProjectCreation.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "WordCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DocumentImporter {
namespace {

QString saveFailure(const QString& fileName, const QString& reason)
{
    // Both values go into a single arg() call, so a file name that itself contains "%2" is not
    // filled in with the reason.
    return QCoreApplication::translate("DocumentImporter", "Couldn't save “%1”: %2").arg(fileName, reason);
}

// Takes away the files of a sheet that never made it into the binder.
void removeSheetFiles(const SheetRef& sheet, const ProjectDoc& project)
{
    for (const QString& path : {sheetFileURL(sheet, project), sheetSidecarURL(sheet, project)}) {
        // Deletes nothing outside the project's sheets folder, whatever path the sheet leads to.
        if (isInSheetsFolder(path, project))
            QFile::remove(path);
    }
}

void place(const SheetPtr& sheet, const GroupPtr& group, ProjectDoc& project)
{
    // Without a group the sheet goes to the end of the project's top level. A group is opened so
    // that the new sheet shows.
    if (!group) {
        project.appendItem(BinderItem(sheet));
        return;
    }
    group->appendChild(BinderItem(sheet));
    group->setIsExpanded(true);
}

}  // namespace

QString sheetTitle(const QString& path)
{
    // cleanPath() drops a trailing slash, which would otherwise leave the file name empty.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "report.v2.docx" becomes "report.v2". For ".docx" nothing is
    // left, so the title is "Untitled".
    const QString title = dot < 0 ? name : name.first(dot);
    return title.isEmpty() ? QCoreApplication::translate("DocumentImporter", "Untitled") : title;
}

ImportResult importFiles(const QStringList& paths, const ProjectPtr& project, const GroupPtr& group,
                         const ConversionOptions& options)
{
    ImportResult result;
    for (const QString& path : paths) {
        const Conversion conversion = htmlFromFile(path, options);
        if (!conversion.ok()) {
            result.failures.append(conversion.failure);
            continue;
        }
        const SheetPtr sheet = ProjectStore::newSheetFile(*project, sheetTitle(path));
        // Only the text counts: a sidecar that failed is rebuilt by the editor.
        const SheetWriteResult written = writeSheetFiles(*sheet, *project, conversion.html, QString());
        // Checked before place(), so a sheet whose text could not be written never enters the
        // binder, and what was written of it is removed.
        if (!written.htmlError.isEmpty()) {
            removeSheetFiles(*sheet, *project);
            result.failures.append(saveFailure(QFileInfo(QDir::cleanPath(path)).fileName(), written.htmlError));
            continue;
        }
        place(sheet, group, *project);
        CreationCounts::countSheetCreated();
        const qint64 words = countWordsInHTML(conversion.html);
        // Sets the count only when it differs, which spares the sheet a needless change.
        if (words != sheet->wordCount())
            sheet->setWordCount(words);
        result.sheets.append(sheet);
    }
    // The new sheets are in the binder by now, so one save covers them all; if every file failed,
    // the manifest is left alone.
    if (!result.sheets.isEmpty())
        ProjectStore::saveManifest(*project);
    return result;
}

}  // namespace DocumentImporter
