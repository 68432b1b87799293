#pragma once

#include "Snapshot.h"

#include "ModelPtr.h"

// What a restore did. Only `restored` changed the sheet.
enum class RestoreOutcome {
    restored,          // the sheet holds the version's text; the old text is a Before Restore snapshot
    alreadyCurrent,    // the sheet already held that text; nothing was written
    versionUnreadable, // the snapshot could not be read as UTF-8; nothing was written
    sheetUnreadable,   // the sheet file exists but is not UTF-8 text; left as it is
    safetyCopyFailed,  // the Before Restore snapshot could not be written; the sheet was not touched
    sheetWriteFailed,  // the sheet file could not be written; the model is unchanged
};

// Puts the snapshot's text back into the sheet's file, under the sheet's
// present meta block, with an empty editor sidecar. The text it replaces is
// first kept as a Before Restore snapshot; the word count is recounted, the
// modified date set, the manifest saved, and the sheet's contentRevision
// raised so an open editor reloads. Title, synopsis, status and tags stay.
RestoreOutcome restoreVersion(const Snapshot& snapshot, const SheetPtr& sheet, const ProjectPtr& project);
