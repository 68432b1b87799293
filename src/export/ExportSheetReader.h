#pragma once

#include "SheetTextForEditor.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

class ProjectDoc;
class SheetRef;

// What reading a sheet for export needs, copied from the model, so that the
// reading may happen on another thread.
struct ExportSheetSource {
    QUuid id;
    // Stored title.
    QString title;
    QString fileName;
    QString projectFolder;

    static ExportSheetSource of(const SheetRef& sheet, const ProjectDoc& project);
};

// The export text of sheets (the file as the editor reads it, without the
// meta block), each file read once however often a request asks for it.
// A sheet whose file is missing or cannot be read exports empty, and its
// title is remembered so the writer can be told.
class ExportSheetReader {
public:
    QString text(const SheetRef& sheet, const ProjectDoc& project);
    QString text(const ExportSheetSource& sheet);

    // Stored titles of the sheets that export empty because their file
    // could not be read, in the order first met.
    QStringList unreadableTitles() const { return m_unreadableTitles; }

private:
    QHash<QUuid, QString> m_texts;
    QHash<QString, SheetTextReader> m_readers;  // by project folder
    QStringList m_unreadableTitles;
};
