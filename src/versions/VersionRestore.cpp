#include "VersionRestore.h"

#include "Clock.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "SnapshotFiles.h"
#include "VersionText.h"
#include "WordCounter.h"

#include "AtomicFile.h"
#include "FileNames.h"
#include "Log.h"
#include "ProjectManifest.h"

namespace {

// Persists the new word count and date: "project.json" and its copy in ".tarnwicket".
void saveManifestAfterRestore(ProjectDoc& project)
{
    project.setLastModifiedDate(Clock::current().now());
    const QByteArray bytes = ProjectManifest(project).encode();
    ProjectStore::ensureDirectory(project.folderURL());
    if (const AtomicFile::Result written = AtomicFile::write(project.folderURL() + QStringLiteral("/project.json"), bytes); !written)
        Log::warning(Log::ProjectStore, QStringLiteral("manifest write failed: ") + written.error);
    ProjectStore::ensureDirectory(project.folderURL() + QStringLiteral("/.tarnwicket"));
    (void)AtomicFile::write(project.folderURL() + QStringLiteral("/.tarnwicket/project.backup.json"), bytes);
}

}  // namespace

RestoreOutcome restoreVersion(const Snapshot& snapshot, SheetRef& sheet, ProjectDoc& project)
{
    const std::optional<QString> current = readSheetBody(sheet, project);
    if (!current)
        return RestoreOutcome::sheetUnreadable;
    const std::optional<QString> body = readVersionBody(snapshot);
    if (!body)
        return RestoreOutcome::versionUnreadable;
    if (versionTextsEqual(*current, *body))
        return RestoreOutcome::alreadyCurrent;

    // The text about to be replaced must be safe before the sheet is touched.
    const QString safetyCopy = uniqueSnapshotFileURL(versionsFolderURL(sheet, project), Clock::current().now(),
                                                     Snapshot::Kind::beforeRestore);
    if (!writeSnapshotFile(*current, std::nullopt, safetyCopy))
        return RestoreOutcome::safetyCopyFailed;
    // A sidecar that failed is logged by the store; the editor never reads it.
    if (!writeSheetFiles(sheet, project, *body, QString()).htmlError.isEmpty())
        return RestoreOutcome::sheetWriteFailed;

    sheet.setWordCount(countWordsInHTML(*body));
    sheet.setLastModifiedDate(Clock::current().now());
    saveManifestAfterRestore(project);
    sheet.raiseContentRevision();
    return RestoreOutcome::restored;
}
