/*
 * Fetches sheet texts for an export and remembers them by sheet id. text() keeps a copy of each
 * text, while appendText() writes into the caller's body and keeps just the span, from which a
 * repeated sheet is copied again. Spans are offsets into one body, so all appendText() calls on a
 * reader must pass the same one.
 */
#include "ExportSheetReader.h"

#include "ProjectDoc.h"
#include "SheetAsRead.h"
#include "SheetRef.h"

ExportSheetSource ExportSheetSource::of(const SheetRef& sheet, const ProjectDoc& project)
{
    return {sheet.id(), sheet.title(), sheet.fileName(), project.folderURL()};
}

QString ExportSheetReader::text(const SheetRef& sheet, const ProjectDoc& project)
{
    return text(ExportSheetSource::of(sheet, project));
}

QString ExportSheetReader::text(const ExportSheetSource& sheet)
{
    if (const auto known = m_texts.constFind(sheet.id); known != m_texts.cend())
        return *known;
    // The new variable hides the method of the same name, hence this->.
    const QString read = this->read(sheet);
    m_texts.insert(sheet.id, read);
    return read;
}

void ExportSheetReader::appendText(const SheetRef& sheet, const ProjectDoc& project, QString& body)
{
    const qsizetype start = body.size();
    if (const auto known = m_texts.constFind(sheet.id()); known != m_texts.cend())
        body.append(*known);
    else if (const auto span = m_spans.constFind(sheet.id()); span != m_spans.cend())
        body.append(body.sliced(span->start, span->length));
    else
        appendRead(sheet, project, body);
    // The length is known only now: a sheet of 40 characters added to a body of 100 gets {100,
    // 40}. For a repeated sheet the span moves to the latest copy.
    m_spans.insert(sheet.id(), {start, body.size() - start});
}

void ExportSheetReader::appendRead(const SheetRef& sheet, const ProjectDoc& project, QString& body)
{
    const qsizetype start = body.size();
    noteUnreadable(readerFor(project.folderURL()).appendTo(sheet.fileName(), body), sheet.title());
    // Read as the editor reads it, the sheet ends within its section: a
    // comment or a raw-text element it leaves open takes in nothing after it.
    if (!SheetAsRead::readsAsWritten(QStringView(body).sliced(start))) {
        const QString read = SheetAsRead::markup(body.sliced(start));
        // Cuts back to this sheet's start only, which leaves the sheets before it untouched.
        body.truncate(start);
        body.append(read);
    }
}

const SheetTextReader& ExportSheetReader::readerFor(const QString& projectFolder)
{
    auto reader = m_readers.constFind(projectFolder);
    if (reader == m_readers.cend())
        reader = m_readers.insert(projectFolder, SheetTextReader(projectFolder));
    // The reference points into the hash, and a later insertion may move the entries, so use it at
    // once and don't store it.
    return *reader;
}

QString ExportSheetReader::read(const ExportSheetSource& sheet)
{
    const SheetTextForEditor read = readerFor(sheet.projectFolder).read(sheet.fileName);
    noteUnreadable(read, sheet.title);
    return SheetAsRead::forReaders(read.html);
}

void ExportSheetReader::noteUnreadable(const SheetTextForEditor& read, const QString& title)
{
    if (read.isMissing || !read.isSaveable())
        m_unreadableTitles.append(title);
}
