#include "VersionRestore.h"

#include "AutoNaming.h"
#include "Clock.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "SnapshotFiles.h"
#include "VersionText.h"
#include "WordCounter.h"
#include "WriterThread.h"

RestoreOutcome restoreVersion(const Snapshot& snapshot, const SheetPtr& sheetPtr, const ProjectPtr& projectPtr)
{
    SheetRef& sheet = *sheetPtr;
    ProjectDoc& project = *projectPtr;
    // An automatic snapshot still being written lands before the safety copy.
    WriterThread::waitForWrites();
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
    ProjectStore::saveManifest(project);
    sheet.raiseContentRevision();
    // The title may follow the restored text.
    DocumentActions::scheduleAutoName(sheetPtr, projectPtr);
    return RestoreOutcome::restored;
}
