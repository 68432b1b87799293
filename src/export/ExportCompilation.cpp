#include "ExportCompilation.h"

#include "ExportSheetReader.h"
#include "GroupRef.h"
#include "HtmlEscape.h"
#include "LargeBuffer.h"
#include "SheetRef.h"
#include "TextHelpers.h"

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

// The body is one string that every sheet's text is read into in turn, in
// one walk. Its buffer is reserved ahead for the sheets still to come, at
// the mean length of those read so far, so that a book of sheets alike is
// laid out in one buffer: a string left to grow by doubling is moved, and
// paged in afresh, at every step, and asking each file's size first costs
// as much as a quarter of reading the files. The long buffer is paged in
// with large pages, and cut down to the body's length at the end.
class BodyWriter {
public:
    BodyWriter(const ProjectDoc& project, ExportSheetReader& reader, qsizetype sheetCount)
        : m_project(project), m_reader(reader), m_sheetsToCome(sheetCount)
    {
        m_reader.expectSheets(sheetCount);
    }

    void section(const SheetRef& sheet, const ProjectDoc& project)
    {
        makeRoomForSheets();
        m_body.append(sectionStart);
        const qsizetype textStart = m_body.size();
        m_reader.appendText(sheet, project, m_body);
        m_sheetUnits += m_body.size() - textStart;
        ++m_sheetsRead;
        m_sheetsToCome = std::max<qsizetype>(m_sheetsToCome - 1, 0);
        m_body.append(sectionEnd);
        adviseLargePages();
    }

    void group(const GroupRef& group, int depth)
    {
        m_body.append(groupHeading(group, depth));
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

    QString body()
    {
        m_body.squeeze();
        return std::move(m_body);
    }

private:
    // Room for the next sheet at twice the mean length. When there is none,
    // room for all the sheets to come at the mean length and a quarter more,
    // yet no more ahead than the body holds or 128 Mi units, lest one long
    // sheet among short ones reserve far too much; and at least twice the
    // buffer, so that a book whose sheets grow is moved only a few times.
    void makeRoomForSheets()
    {
        // Section tags and a group heading or two.
        constexpr qsizetype pieceUnits = 512;
        constexpr qsizetype mostAheadUnits = qsizetype(128) << 20;
        const qsizetype meanUnits = m_sheetsRead > 0 ? m_sheetUnits / m_sheetsRead : 0;
        const qsizetype nextUnits = 2 * meanUnits + pieceUnits;
        if (m_body.capacity() - m_body.size() >= nextUnits)
            return;
        const qsizetype toComeUnits = std::min(m_sheetsToCome * (meanUnits + pieceUnits) / 4 * 5,
                                               std::max(m_body.size(), mostAheadUnits));
        const qsizetype ahead = meanUnits > 0 ? toComeUnits : 0;
        moveToBuffer(std::max(2 * m_body.capacity(), m_body.size() + nextUnits + ahead));
    }

    // The large-page advice splits the buffer's mapping, which the system
    // then no longer resizes in place: the allocator would copy the body into
    // a buffer paged in small pages. The body is copied here instead, into a
    // buffer advised before it is written.
    void moveToBuffer(qsizetype capacity)
    {
        QString buffer;
        buffer.reserve(capacity);
        m_body.swap(buffer);
        adviseLargePages();
        m_body.append(QStringView(buffer));
    }

    void adviseLargePages()
    {
        if (m_body.constData() == m_advisedBuffer && m_body.capacity() == m_advisedCapacity)
            return;
        m_advisedBuffer = m_body.constData();
        m_advisedCapacity = m_body.capacity();
        LargeBuffer::adviseLargePages(m_body.data(), m_advisedCapacity * qsizetype(sizeof(QChar)));
    }

    const ProjectDoc& m_project;
    ExportSheetReader& m_reader;
    QString m_body;
    // Sheets written and their texts' length, for the next reservation.
    qsizetype m_sheetsToCome = 0;
    qsizetype m_sheetsRead = 0;
    qsizetype m_sheetUnits = 0;
    const QChar* m_advisedBuffer = nullptr;
    qsizetype m_advisedCapacity = 0;
};

}  // namespace

QString compileGroupHTML(const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader)
{
    BodyWriter writer(project, reader, exportableSheetCount(group.children()));
    writer.group(group, depth);
    return writer.body();
}

QString compileItemsHTML(const QList<BinderItem>& items, const ProjectDoc& project, ExportSheetReader& reader)
{
    BodyWriter writer(project, reader, exportableSheetCount(items));
    writer.items(items, 1);
    return writer.body();
}

QString compileSheetsHTML(const QList<SheetInProject>& sheets, ExportSheetReader& reader)
{
    if (sheets.isEmpty())
        return QString();
    BodyWriter writer(*sheets.first().project, reader, sheets.size());
    for (const SheetInProject& pair : sheets)
        writer.section(*pair.sheet, *pair.project);
    return writer.body();
}

namespace {

// Appends the chapters of these items to one list, so that no group's list
// is copied into its parent's. Every group gives its title chapter, as it
// gives its heading to the compiled HTML, even when it holds nothing to
// export.
void appendChapterSources(const QList<BinderItem>& items, const ProjectDoc& project, int level,
                          QList<ChapterSource>& sources)
{
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group()) {
            sources.append({group->title(), level, std::nullopt});
            appendChapterSources(group->children(), project, level + 1, sources);
        } else if (const SheetPtr sheet = item.sheet(); !sheet->isReference()) {
            sources.append({QString(), level, ExportSheetSource::of(*sheet, project)});
        }
    }
}

}  // namespace

QList<ChapterSource> chapterSourcesForItems(const QList<BinderItem>& items, const ProjectDoc& project, int level)
{
    QList<ChapterSource> sources;
    appendChapterSources(items, project, level, sources);
    return sources;
}

QList<ChapterSource> chapterSourcesForGroup(const GroupRef& group, const ProjectDoc& project)
{
    QList<ChapterSource> sources{{group.title(), 0, std::nullopt}};
    appendChapterSources(group.children(), project, 1, sources);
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
