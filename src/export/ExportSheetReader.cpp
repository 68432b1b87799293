#include "ExportSheetReader.h"

#include "SheetRef.h"

QString ExportSheetReader::text(const SheetRef& sheet, const ProjectDoc& project)
{
    if (const auto known = m_texts.constFind(sheet.id()); known != m_texts.cend())
        return *known;
    auto reader = m_readers.constFind(&project);
    if (reader == m_readers.cend())
        reader = m_readers.insert(&project, SheetTextReader(project));
    const SheetTextForEditor read = reader->read(sheet);
    if (read.isMissing || !read.isSaveable())
        m_unreadableTitles.append(sheet.title());
    m_texts.insert(sheet.id(), read.html);
    return read.html;
}
