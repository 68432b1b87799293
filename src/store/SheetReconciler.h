#pragma once

#include <QString>
#include <QStringList>

class ProjectDoc;

// The two halves of ProjectStore::reconcileSheets, so the library loader can
// list every project's "sheets" folder off the main thread first.
namespace ProjectStore {

// Every name in the project's "sheets" folder (hidden ones too), sorted by
// code point; empty when the folder cannot be listed.
QStringList listSheetsFolder(const QString& projectFolder);

// reconcileSheets with the folder's listing already made.
void reconcileSheets(ProjectDoc& project, const QStringList& sheetEntries);

}  // namespace ProjectStore
