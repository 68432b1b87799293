#pragma once

#include <QSet>
#include <QString>
#include <QUuid>
#include <QStringList>

class ProjectDoc;

// The two halves of ProjectStore::reconcileSheets, so the library loader can
// list every project's "sheets" folder off the main thread first.
namespace ProjectStore {

// Every name in the project's "sheets" folder (hidden ones too), sorted by
// code point; empty when the folder cannot be listed.
QStringList listSheetsFolder(const QString& projectFolder);

// A listing of the "sheets" folder, and whether it already agrees with a
// binder whose sheets are all marked present: every sheet's file is listed
// and no other ".html" file is, so reconciling would change nothing.
struct SheetsListing {
    // Every name, sorted by code point; left empty when the listing matches
    // the binder.
    QStringList entries;
    bool matchesBinder = false;
    // The names AtomicFile::isTemporaryName takes: in the order of entries,
    // or in the folder's own order when entries is left empty.
    QStringList temporaries;
};

// Lists the folder and compares it with the file names of the sheets of a
// project just read (binder and trash, none marked missing).
SheetsListing listSheetsFolder(const QString& projectFolder, const QStringList& sheetFileNames);

// reconcileSheets with the folder's listing already made. A file the binder
// does not know takes none of the otherIDs (the ids of the library's other
// projects), so ids stay unique across the library.
void reconcileSheets(ProjectDoc& project, const SheetsListing& listing, const QSet<QUuid>& otherIDs = {});

}  // namespace ProjectStore
