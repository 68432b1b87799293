#include "ExportCompilation.h"

#include "CommentStripping.h"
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

// The body is gathered as pieces and joined once, at its final size.
void appendSection(QStringList& pieces, const SheetRef& sheet, const ProjectDoc& project, ExportSheetReader& reader)
{
    pieces.append(QStringLiteral("<section class=\"tw-sheet\">"));
    pieces.append(reader.text(sheet, project));
    pieces.append(QStringLiteral("</section>"));
}

void appendGroup(QStringList& pieces, const GroupRef& group, const ProjectDoc& project, int depth,
                 ExportSheetReader& reader)
{
    const QString level = QString::number(std::min(depth, deepestHeading));
    pieces.append(QStringLiteral("<h") + level + u'>' + HtmlEscape::text(group.title()) + QStringLiteral("</h") + level
                  + u'>');
    for (const BinderItem& child : group.children()) {
        if (const GroupPtr subgroup = child.group())
            appendGroup(pieces, *subgroup, project, depth + 1, reader);
        else if (const SheetPtr sheet = child.sheet(); !sheet->isReference())
            appendSection(pieces, *sheet, project, reader);
    }
}

}  // namespace

QString compileGroupHTML(const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader)
{
    QStringList pieces;
    appendGroup(pieces, group, project, depth, reader);
    return pieces.join(QString());
}

QString compileItemsHTML(const QList<BinderItem>& items, const ProjectDoc& project, ExportSheetReader& reader)
{
    QStringList pieces;
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group())
            appendGroup(pieces, *group, project, 1, reader);
        else if (const SheetPtr sheet = item.sheet(); !sheet->isReference())
            appendSection(pieces, *sheet, project, reader);
    }
    return pieces.join(QString());
}

QString compileSheetsHTML(const QList<SheetInProject>& sheets, ExportSheetReader& reader)
{
    QStringList pieces;
    for (const SheetInProject& pair : sheets)
        appendSection(pieces, *pair.sheet, *pair.project, reader);
    return pieces.join(QString());
}

EpubChapter sheetChapter(const SheetRef& sheet, const ProjectDoc& project, int level, ExportSheetReader& reader)
{
    return readChapter({QString(), level, ExportSheetSource::of(sheet, project)}, reader);
}

QList<EpubChapter> chaptersForItems(const QList<BinderItem>& items, const ProjectDoc& project, int level,
                                    ExportSheetReader& reader)
{
    return readChapters(chapterSourcesForItems(items, project, level), reader);
}

QList<EpubChapter> chaptersForGroup(const GroupRef& group, const ProjectDoc& project, ExportSheetReader& reader)
{
    return readChapters(chapterSourcesForGroup(group, project), reader);
}

QList<ChapterSource> chapterSourcesForItems(const QList<BinderItem>& items, const ProjectDoc& project, int level)
{
    QList<ChapterSource> sources;
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group()) {
            const QList<ChapterSource> inner = chapterSourcesForItems(group->children(), project, level + 1);
            if (inner.isEmpty())
                continue;
            sources.append({group->title(), level, std::nullopt});
            sources += inner;
        } else if (const SheetPtr sheet = item.sheet(); !sheet->isReference()) {
            sources.append({QString(), level, ExportSheetSource::of(*sheet, project)});
        }
    }
    return sources;
}

QList<ChapterSource> chapterSourcesForGroup(const GroupRef& group, const ProjectDoc& project)
{
    QList<ChapterSource> sources{{group.title(), 0, std::nullopt}};
    sources += chapterSourcesForItems(group.children(), project, 1);
    return sources;
}

EpubChapter readChapter(const ChapterSource& source, ExportSheetReader& reader)
{
    if (!source.sheet)
        return {source.groupTitle, QString(), source.level};
    const QString text = reader.text(*source.sheet);
    // The title is read as the reader will see the text: a comment in the
    // first paragraph stays private.
    const QString shown = stripCommentsAndAnnotations(text);
    return {DocumentActions::titleFromHTML(shown, chapterTitleLength).value_or(source.sheet->title), text,
            source.level};
}

QList<EpubChapter> readChapters(const QList<ChapterSource>& sources, ExportSheetReader& reader)
{
    QList<EpubChapter> chapters;
    chapters.reserve(sources.size());
    for (const ChapterSource& source : sources)
        chapters.append(readChapter(source, reader));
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
