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

// Where one sheet's text stands in a compiled body.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const TextSpan&) const = default;
};

// The export text of sheets (the file as the editor reads it, without the
// meta block, SheetAsRead::forReaders), each file read once however often a
// request asks for it.
// A sheet whose file is missing or cannot be read exports empty, and its
// title is remembered so the writer can be told.
class ExportSheetReader {
public:
    ExportSheetReader() = default;
    // A reader that has the texts of these sheets already, by sheet.
    explicit ExportSheetReader(QHash<QUuid, QString> texts) : m_texts(std::move(texts)) {}

    QString text(const SheetRef& sheet, const ProjectDoc& project);
    QString text(const ExportSheetSource& sheet);
    // Appends the sheet's text to a body without keeping a copy of its own,
    // and remembers where it stands there.
    void appendText(const SheetRef& sheet, const ProjectDoc& project, QString& body);
    // Makes room to remember where this many more appended sheets stand.
    void expectSheets(qsizetype count) { m_spans.reserve(m_spans.size() + count); }

    // Stored titles of the sheets that export empty because their file
    // could not be read, in the order first met.
    QStringList unreadableTitles() const { return m_unreadableTitles; }
    // Where the appended sheets stand in their body, by sheet.
    QHash<QUuid, TextSpan> spans() const { return m_spans; }

private:
    QString read(const ExportSheetSource& sheet);
    void appendRead(const SheetRef& sheet, const ProjectDoc& project, QString& body);
    void noteUnreadable(const SheetTextForEditor& read, const QString& title);
    const SheetTextReader& readerFor(const QString& projectFolder);

    QHash<QUuid, QString> m_texts;
    QHash<QUuid, TextSpan> m_spans;
    QHash<QString, SheetTextReader> m_readers;  // by project folder
    QStringList m_unreadableTitles;
};
