#include "ProjectStore.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "FileNameTally.h"
#include "FolderNames.h"
#include "Log.h"
#include "ProjectPaths.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetReconciler.h"
#include "StrictUtf8.h"
#include "WordCounter.h"
#include "WorkspaceModels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace ProjectStore {
namespace {

using ProjectPaths::existsAt;
using ProjectPaths::withoutExtension;

// Every sheet the project knows: the binder in depth-first order, then the trash.
QList<SheetPtr> knownSheets(const ProjectDoc& project)
{
    return collectSheets(project.items()) + project.trash();
}

// Every id the project's sheets and groups use.
QSet<QUuid> usedIDs(const ProjectDoc& project, const QList<SheetPtr>& sheets)
{
    QSet<QUuid> ids;
    for (const SheetPtr& sheet : sheets)
        ids.insert(sheet->id());
    for (const GroupPtr& group : collectGroups(project.items()))
        ids.insert(group->id());
    return ids;
}

// A sheet made from a file the binder does not know. Its id is the one the
// file carries unless another sheet or group already has it: a copy of a
// sheet file must not become a second sheet with its original's id.
SheetPtr sheetFromFile(const QString& fileName, const QString& text, const QSet<QUuid>& taken)
{
    const auto metaID = readMetaID(text);
    const QDateTime now = Clock::current().now();
    return SheetRef::create({
        .id = metaID && !taken.contains(*metaID) ? *metaID : QUuid::createUuid(),
        .title = readMetaTitle(text).value_or(withoutExtension(fileName)),
        .fileName = fileName,
        .wordCount = countWordsInHTML(text),
        .synopsis = readMetaSynopsis(text).value_or(QString()),
        .status = readMetaStatus(text),
        .creationDate = now,
        .lastModifiedDate = now,
    });
}

// A name the folder's listing offers to the binder: an ".html" file that is
// not hidden.
bool isSheetFileName(const QString& name)
{
    return !name.startsWith(u'.') && name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

// Marks sheets whose file is absent, gives missing sheets the files that
// carry their ids and makes sheets of the other files; saves when anything
// changed.
void matchFiles(ProjectDoc& project, const QString& sheetsFolder, const QStringList& entries,
                const QSet<QUuid>& otherIDs)
{
    const QDir sheets(sheetsFolder);

    const QList<SheetPtr> known = knownSheets(project);
    QHash<QString, SheetPtr> byName;
    QHash<QUuid, SheetPtr> byID;
    for (const SheetPtr& sheet : known) {  // the first sheet of a name or id wins
        if (!byName.contains(sheet->fileName()))
            byName.insert(sheet->fileName(), sheet);
        if (!byID.contains(sheet->id()))
            byID.insert(sheet->id(), sheet);
    }

    // One listing answers "is it there?" for every sheet; only names it does
    // not hold are asked of the file system itself.
    const QSet<QString> present(entries.begin(), entries.end());
    bool changed = false;
    for (const SheetPtr& sheet : known) {
        const bool missing = !present.contains(sheet->fileName()) && !existsAt(sheets.filePath(sheet->fileName()));
        if (missing != sheet->isMissing()) {
            sheet->setIsMissing(missing);
            changed = true;
        }
    }

    QSet<QUuid> taken = usedIDs(project, known) + otherIDs;
    for (const QString& name : entries) {
        if (byName.contains(name) || !isSheetFileName(name))
            continue;
        const QString path = sheets.filePath(name);
        const QFileInfo file(path);
        // A link is neither taken in nor stamped: it could lead anywhere.
        if (file.isSymLink()) {
            Log::warning(Log::ProjectStore, QStringLiteral("not taken in as a sheet: %1 in %2 is a symbolic link")
                                                .arg(name, QFileInfo(project.folderURL()).fileName()));
            continue;
        }
        if (!file.isFile())
            continue;
        // A file that is not UTF-8 text still becomes a sheet; stamping
        // leaves its bytes alone.
        const QString text = StrictUtf8::readFile(path).value_or(QString());

        // A missing sheet takes back a file that carries its id, once; a
        // sheet whose own file is there keeps it, so a copy of that file
        // becomes a sheet of its own below.
        if (const auto id = readMetaID(text)) {
            if (const SheetPtr owner = byID.value(*id); owner && owner->isMissing()) {
                owner->setFileName(name);
                owner->setIsMissing(false);
                changed = true;
                continue;
            }
        }
        const SheetPtr sheet = sheetFromFile(name, text, taken);
        taken.insert(sheet->id());
        project.appendItem(BinderItem(sheet));
        stampSheetID(*sheet, project);
        changed = true;
    }

    if (changed)
        saveManifest(project);
}

// Every name in the folder but "." and "..", in the folder's own order.
QStringList namesIn(const QString& path)
{
    QStringList names;
    const FolderNames folder(path);
    for (const QByteArrayView name : folder.names())
        names.append(FolderNames::decoded(name));
    return names;
}

}  // namespace

QStringList listSheetsFolder(const QString& projectFolder)
{
    QStringList entries = namesIn(ProjectPaths::sheetsFolder(projectFolder));
    std::sort(entries.begin(), entries.end());
    return entries;
}

SheetsListing listSheetsFolder(const QString& projectFolder, const QStringList& sheetFileNames)
{
    const FolderNames folder(ProjectPaths::sheetsFolder(projectFolder));
    // Each listed name ticks off a name of the binder; a sheet file that
    // ticks off none is one reconciling would take in. Only such names are
    // decoded: a folder that matches its binder needs the text of none.
    FileNameTally unlisted(sheetFileNames);
    bool unknownSheetFile = false;
    for (const QByteArrayView name : folder.names()) {
        if (!unlisted.tickOff(name) && isSheetFileName(FolderNames::decoded(name)))
            unknownSheetFile = true;
    }
    SheetsListing listing;
    listing.matchesBinder = unlisted.allTickedOff() && !unknownSheetFile;
    if (listing.matchesBinder) {
        listing.temporaries = folder.temporaryNames();
        return listing;
    }
    // Reconciling goes through the entries in order; nothing else needs one.
    for (const QByteArrayView name : folder.names())
        listing.entries.append(FolderNames::decoded(name));
    std::sort(listing.entries.begin(), listing.entries.end());
    for (const QString& name : std::as_const(listing.entries)) {
        if (AtomicFile::isTemporaryName(name))
            listing.temporaries.append(name);
    }
    return listing;
}

void reconcileSheets(ProjectDoc& project)
{
    SheetsListing listing;
    listing.entries = listSheetsFolder(project.folderURL());
    reconcileSheets(project, listing);
}

void reconcileSheets(ProjectDoc& project, const SheetsListing& listing, const QSet<QUuid>& otherIDs)
{
    const QString sheetsFolder = ProjectPaths::sheetsFolder(project.folderURL());
    ensureDirectory(sheetsFolder);
    if (!listing.matchesBinder)
        matchFiles(project, sheetsFolder, listing.entries, otherIDs);
    project.setNotedSheetIDs(scanNotedSheetIDs(project));
}

}  // namespace ProjectStore
