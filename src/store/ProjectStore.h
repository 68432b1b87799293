#pragma once

#include "AtomicFile.h"
#include "FileNames.h"
#include "ModelPtr.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The library on disk: loading it into a Workspace, saving a project's
// manifest, recovering a project whose manifest cannot be read, matching a
// binder with the sheet files present, and the library's tag colours.
// Everything runs on the main thread; write failures are logged and returned.
// Manifests saved in the background are written on the writer's thread
// (WriterThread).
namespace ProjectStore {

// Reads every project folder of the root (created when missing), sorted by
// title, and the tag colours. A project whose id an earlier folder already
// has (a copied folder) is given ids of its own and saved.
WorkspacePtr loadWorkspace(const QString& root);

// Stamps lastModifiedDate with the current time, then writes "project.json"
// and the same bytes to ".tarnwicket/project.backup.json", atomically. The
// result is the manifest's write (a failure is logged too).
// Only the project's fields and the nodes that changed since its last save
// are encoded (ManifestCache). Waits for any write still underway on the
// writer's thread first, so the files keep the newest manifest.
AtomicFile::Result saveManifest(ProjectDoc& project);

// The same save with the writing done on the manifest writer's thread, in
// order with every other manifest write: the main thread stamps the date and
// encodes what changed; done runs on the main thread with the manifest's
// write result, unless the receiver is gone by then.
void saveManifestInBackground(ProjectDoc& project, QObject* receiver,
                              std::function<void(const AtomicFile::Result&)> done);

// Waits until every write handed to the writer's thread (manifests,
// automatic snapshots) is done and runs the done calls waiting for them.
// Called before the program ends and by whoever must see the files as saved.
void finishBackgroundWrites();

// A project whose "project.json" does not decode: the damaged bytes are kept
// beside the backup copy, the backup copy is used when it decodes, and only
// otherwise is the project rebuilt from its sheet files. Saved either way.
ProjectPtr recoverProject(const QString& folder);

// Marks sheets whose file is absent as missing, lets a missing sheet take a
// file that carries its id, turns every other unknown ".html" file into a
// new top-level sheet, saves when anything changed and rescans the notes.
void reconcileSheets(ProjectDoc& project);

// Writes the library's tag colours to ".tarnwicket/tags.json" in the root;
// a failure is logged and returned.
AtomicFile::Result saveTagColors(const Workspace& workspace);

// Stable, by title, localized and ignoring case.
void sortProjectsByTitle(QList<ProjectPtr>& projects);

}  // namespace ProjectStore
