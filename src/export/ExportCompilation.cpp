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

// The body is one string that every sheet's text is read into in turn.
void appendSection(QString& body, const SheetRef& sheet, const ProjectDoc& project, ExportSheetReader& reader)
{
    body.append(QLatin1String("<section class=\"tw-sheet\">"));
    reader.appendText(sheet, project, body);
    body.append(QLatin1String("</section>"));
}

void appendGroup(QString& body, const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader)
{
    const QString level = QString::number(std::min(depth, deepestHeading));
    body.append(QStringLiteral("<h") + level + u'>' + HtmlEscape::text(group.title()) + QStringLiteral("</h") + level
                + u'>');
    for (const BinderItem& child : group.children()) {
        if (const GroupPtr subgroup = child.group())
            appendGroup(body, *subgroup, project, depth + 1, reader);
        else if (const SheetPtr sheet = child.sheet(); !sheet->isReference())
            appendSection(body, *sheet, project, reader);
    }
}

}  // namespace

QString compileGroupHTML(const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader)
{
    QString body;
    appendGroup(body, group, project, depth, reader);
    return body;
}

QString compileItemsHTML(const QList<BinderItem>& items, const ProjectDoc& project, ExportSheetReader& reader)
{
    QString body;
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group())
            appendGroup(body, *group, project, 1, reader);
        else if (const SheetPtr sheet = item.sheet(); !sheet->isReference())
            appendSection(body, *sheet, project, reader);
    }
    return body;
}

QString compileSheetsHTML(const QList<SheetInProject>& sheets, ExportSheetReader& reader)
{
    QString body;
    for (const SheetInProject& pair : sheets)
        appendSection(body, *pair.sheet, *pair.project, reader);
    return body;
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
