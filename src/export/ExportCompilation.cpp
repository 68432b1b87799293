#include "ExportCompilation.h"

#include "ExportSheetReader.h"
#include "GroupRef.h"
#include "HtmlEscape.h"
#include "LargeBuffer.h"
#include "SheetRef.h"
#include "TextHelpers.h"

#include <functional>

namespace {

constexpr qsizetype chapterTitleLength = 50;
constexpr int deepestHeading = 6;

}  // namespace

namespace {

const QLatin1String sectionStart("<section class=\"tw-sheet\">");
const QLatin1String sectionEnd("</section>");

QString groupHeading(const GroupRef& group, int depth)
{
    const QString level = QString::number(std::min(depth, deepestHeading));
    return QStringLiteral("<h") + level + u'>' + HtmlEscape::text(group.title()) + QStringLiteral("</h") + level + u'>';
}

// The body is one string that every sheet's text is read into in turn. It
// is written twice over the same pieces: first only adding up how long it
// may grow from the sheets' file sizes, then into a buffer of that length.
// A body left to grow is copied at every doubling, and a long book's
// doubled buffer is past the size the allocator keeps for reuse, so every
// export would have all of it paged in afresh. The right-sized buffer of a
// long book is past that size too: it is paged in with large pages.
class BodyWriter {
public:
    BodyWriter(const ProjectDoc& project, ExportSheetReader& reader) : m_project(project), m_reader(reader) {}

    void sizeThenWrite(const std::function<void(BodyWriter&)>& pieces)
    {
        m_sizing = true;
        pieces(*this);
        m_sizing = false;
        if (m_length > 0) {
            m_body.reserve(m_length);
            LargeBuffer::adviseLargePages(m_body.data(), m_length * qsizetype(sizeof(QChar)));
        }
        pieces(*this);
    }

    void section(const SheetRef& sheet, const ProjectDoc& project)
    {
        if (m_sizing) {
            m_length += sectionStart.size() + m_reader.mostUnits(sheet, project) + sectionEnd.size();
            return;
        }
        m_body.append(sectionStart);
        m_reader.appendText(sheet, project, m_body);
        m_body.append(sectionEnd);
    }

    void group(const GroupRef& group, int depth)
    {
        const QString heading = groupHeading(group, depth);
        if (m_sizing)
            m_length += heading.size();
        else
            m_body.append(heading);
        items(group.children(), depth + 1);
    }

    // Groups from headings of this depth, sheets as sections; reference
    // sheets are left out.
    void items(const QList<BinderItem>& items, int depth)
    {
        for (const BinderItem& item : items) {
            if (const GroupPtr subgroup = item.group())
                group(*subgroup, depth);
            else if (const SheetPtr sheet = item.sheet(); !sheet->isReference())
                section(*sheet, m_project);
        }
    }

    QString body() { return std::move(m_body); }

private:
    const ProjectDoc& m_project;
    ExportSheetReader& m_reader;
    bool m_sizing = false;
    qsizetype m_length = 0;
    QString m_body;
};

}  // namespace

QString compileGroupHTML(const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader)
{
    BodyWriter writer(project, reader);
    writer.sizeThenWrite([&](BodyWriter& body) { body.group(group, depth); });
    return writer.body();
}

QString compileItemsHTML(const QList<BinderItem>& items, const ProjectDoc& project, ExportSheetReader& reader)
{
    BodyWriter writer(project, reader);
    writer.sizeThenWrite([&](BodyWriter& body) { body.items(items, 1); });
    return writer.body();
}

QString compileSheetsHTML(const QList<SheetInProject>& sheets, ExportSheetReader& reader)
{
    if (sheets.isEmpty())
        return QString();
    BodyWriter writer(*sheets.first().project, reader);
    writer.sizeThenWrite([&](BodyWriter& body) {
        for (const SheetInProject& pair : sheets)
            body.section(*pair.sheet, *pair.project);
    });
    return writer.body();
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
    return {DocumentActions::titleFromHTML(text, chapterTitleLength).value_or(source.sheet->title), text,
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
