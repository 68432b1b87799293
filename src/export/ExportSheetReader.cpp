#include "ExportSheetReader.h"

#include "SheetFileStore.h"
#include "SheetRef.h"
#include "SheetTextForEditor.h"

#include <QFileInfo>

QString ExportSheetReader::text(const SheetRef& sheet, const ProjectDoc& project)
{
    if (const auto known = m_texts.constFind(sheet.id()); known != m_texts.cend())
        return *known;
    QString text;
    const QFileInfo file(sheetFileURL(sheet, project));
    const SheetTextForEditor read = file.exists() ? readSheetForEditor(sheet, project) : SheetTextForEditor{};
    if (!file.exists() || !read.isSaveable())
        m_unreadableTitles.append(sheet.title());
    else
        text = read.html;
    m_texts.insert(sheet.id(), text);
    return text;
}
