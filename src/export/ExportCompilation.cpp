#include "ExportCompilation.h"

#include "ExportSheetReader.h"
#include "GroupRef.h"
#include "HtmlEscape.h"
#include "SheetRef.h"
#include "TextHelpers.h"

namespace {

constexpr qsizetype chapterTitleLength = 50;
constexpr int deepestHeading = 6;

}  // namespace

namespace {

void appendSection(QString& html, const SheetRef& sheet, const ProjectDoc& project, ExportSheetReader& reader)
{
    html += QStringLiteral("<section class=\"tw-sheet\">");
    html += reader.text(sheet, project);
    html += QStringLiteral("</section>");
}

void appendGroup(QString& html, const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader)
{
    const QString level = QString::number(std::min(depth, deepestHeading));
    html += QStringLiteral("<h") + level + u'>' + HtmlEscape::text(group.title()) + QStringLiteral("</h") + level + u'>';
    for (const BinderItem& child : group.children()) {
        if (const GroupPtr subgroup = child.group())
            appendGroup(html, *subgroup, project, depth + 1, reader);
        else if (const SheetPtr sheet = child.sheet(); !sheet->isReference())
            appendSection(html, *sheet, project, reader);
    }
}

}  // namespace

QString compileGroupHTML(const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader)
{
    QString html;
    appendGroup(html, group, project, depth, reader);
    return html;
}

QString compileItemsHTML(const QList<BinderItem>& items, const ProjectDoc& project, ExportSheetReader& reader)
{
    QString html;
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group())
            appendGroup(html, *group, project, 1, reader);
        else if (const SheetPtr sheet = item.sheet(); !sheet->isReference())
            appendSection(html, *sheet, project, reader);
    }
    return html;
}

QString compileSheetsHTML(const QList<SheetInProject>& sheets, ExportSheetReader& reader)
{
    QString html;
    for (const SheetInProject& pair : sheets)
        appendSection(html, *pair.sheet, *pair.project, reader);
    return html;
}

EpubChapter sheetChapter(const SheetRef& sheet, const ProjectDoc& project, int level, ExportSheetReader& reader)
{
    const QString text = reader.text(sheet, project);
    return {DocumentActions::titleFromHTML(text, chapterTitleLength).value_or(sheet.title()), text, level};
}

QList<EpubChapter> chaptersForItems(const QList<BinderItem>& items, const ProjectDoc& project, int level,
                                    ExportSheetReader& reader)
{
    QList<EpubChapter> chapters;
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group()) {
            const QList<EpubChapter> inner = chaptersForItems(group->children(), project, level + 1, reader);
            if (inner.isEmpty())
                continue;
            chapters.append({group->title(), QString(), level});
            chapters += inner;
        } else if (const SheetPtr sheet = item.sheet(); !sheet->isReference()) {
            chapters.append(sheetChapter(*sheet, project, level, reader));
        }
    }
    return chapters;
}

QList<EpubChapter> chaptersForGroup(const GroupRef& group, const ProjectDoc& project, ExportSheetReader& reader)
{
    QList<EpubChapter> chapters{{group.title(), QString(), 0}};
    chapters += chaptersForItems(group.children(), project, 1, reader);
    return chapters;
}

int exportableSheetCount(const QList<BinderItem>& items)
{
    int count = 0;
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group())
            count += exportableSheetCount(group->children());
        else if (!item.sheet()->isReference())
            ++count;
    }
    return count;
}
