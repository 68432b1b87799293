#include "ExportSheetReader.h"

#include "ProjectDoc.h"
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
    auto reader = m_readers.constFind(sheet.projectFolder);
    if (reader == m_readers.cend())
        reader = m_readers.insert(sheet.projectFolder, SheetTextReader(sheet.projectFolder));
    const SheetTextForEditor read = reader->read(sheet.fileName);
    if (read.isMissing || !read.isSaveable())
        m_unreadableTitles.append(sheet.title);
    m_texts.insert(sheet.id, read.html);
    return read.html;
}
