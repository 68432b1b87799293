/*
 * Collects the ids a project uses and rebuilds a project whose ids clash with others. The work is
 * done on a manifest made from the document: its nodes are renumbered, the files kept under sheet
 * ids are moved, and a new document is built from the result, stamped, reconciled and saved. The
 * document passed in keeps its old ids, so callers have to carry on with the returned one.
 */
#include "ProjectIdentity.h"

#include "JsonText.h"
#include "Log.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "WorkspaceModels.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ProjectIdentity {
namespace {

// Gives each node whose id is taken, or was met before, a fresh one; renamed
// sheets are noted.
void renumber(QList<ProjectManifest::Node>& nodes, QSet<QUuid>& taken, QHash<QUuid, QUuid>& renamedSheets,
              qsizetype& renumbered)
{
    for (ProjectManifest::Node& node : nodes) {
        if (taken.contains(node.id)) {
            const QUuid fresh = QUuid::createUuid();
            // Only sheets have notes and versions stored under their id; a group's new id needs no
            // change on disk.
            if (node.type == ProjectManifest::Node::NodeType::sheet)
                renamedSheets.insert(node.id, fresh);
            node.id = fresh;
            ++renumbered;
        }
        // Kept and fresh ids both go in, which is how a repeat inside the project is caught: of
        // two nodes sharing an id that is free elsewhere, the first keeps it and the second is
        // renumbered.
        taken.insert(node.id);
        renumber(node.children, taken, renamedSheets, renumbered);
    }
}

// Notes and versions are found by the sheet's id, so they follow it.
void moveSheetStores(const QString& folder, const QUuid& from, const QUuid& to)
{
    const QDir notes(ProjectPaths::notesFolder(folder));
    const QString oldNotes = notes.filePath(JsonText::uuidText(from) + QStringLiteral(".txt"));
    if (QFileInfo::exists(oldNotes))
        QFile::rename(oldNotes, notes.filePath(JsonText::uuidText(to) + QStringLiteral(".txt")));
    const QString oldVersions = ProjectPaths::versionsFolder(folder, from);
    if (QFileInfo::exists(oldVersions))
        QDir().rename(oldVersions, ProjectPaths::versionsFolder(folder, to));
}

}  // namespace

QSet<QUuid> itemIDs(const ProjectDoc& project)
{
    // The trash holds sheets only, so groups are looked for in the binder alone.
    const QList<SheetPtr> sheets = collectSheets(project.items()) + project.trash();
    const QList<GroupPtr> groups = collectGroups(project.items());
    QSet<QUuid> ids;
    ids.reserve(sheets.size() + groups.size());
    for (const SheetPtr& sheet : sheets)
        ids.insert(sheet->id());
    for (const GroupPtr& group : groups)
        ids.insert(group->id());
    return ids;
}

ProjectPtr withOwnIdentity(const ProjectDoc& project, const QSet<QUuid>& takenItemIDs, ProjectID projectID)
{
    const QString folder = project.folderURL();
    ProjectManifest manifest(project);
    if (projectID == ProjectID::renew)
        manifest.id = QUuid::createUuid();
    QHash<QUuid, QUuid> renamedSheets;
    qsizetype renumbered = 0;
    // A copy that grows through both calls below, so a trashed sheet that repeats a binder id is
    // renumbered too. The caller's set stays as it was.
    QSet<QUuid> taken = takenItemIDs;
    renumber(manifest.items, taken, renamedSheets, renumbered);
    renumber(manifest.trash, taken, renamedSheets, renumbered);
    for (auto rename = renamedSheets.cbegin(); rename != renamedSheets.cend(); ++rename)
        moveSheetStores(folder, rename.key(), rename.value());

    ProjectPtr renewed = manifest.makeProjectDoc(folder);
    for (const QUuid& id : renamedSheets) {
        const SheetPtr sheet = renewed->sheet(id);
        // A sheet whose file is missing has nothing to stamp and is passed over.
        if (QFileInfo::exists(sheetFileURL(*sheet, *renewed)))
            stampSheetID(*sheet, *renewed);
    }
    ProjectStore::reconcileSheets(*renewed);
    // Saved after reconciling, so that changes made to the document there reach the disk as well.
    ProjectStore::saveManifest(*renewed);
    const QString what = projectID == ProjectID::renew
                             ? QStringLiteral("another project has the same id (a copied folder?); gave it a new id "
                                              "and %1 of its sheets and groups new ids")
                             : QStringLiteral("%1 of its sheet and group ids are used elsewhere in the library "
                                              "(copied by hand?); gave them new ids");
    Log::warning(Log::ProjectStore, QFileInfo(folder).fileName() + QStringLiteral(": ") + what.arg(renumbered));
    return renewed;
}

}  // namespace ProjectIdentity
