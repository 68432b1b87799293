/*
 * Turns a preview target into a book and the book into a page for the web view. planBook() is the
 * step that reads the workspace; buildBook() works from the plan alone, so the two can run on
 * different threads. readerPage() then puts the whole of bookDocument() into an attribute of the
 * page template, which makes the book a document of its own inside the reader.
 */
#include "EbookPreview.h"

#include "ExportCompilation.h"
#include "ExportHTMLPage.h"
#include "ExportSheetReader.h"
#include "GroupRef.h"
#include "HtmlEscape.h"
#include "ProjectDoc.h"
#include "SheetMeta.h"
#include "SheetPageRules.h"
#include "Workspace.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace EbookPreview {

namespace {

// A chapter without a body is a part heading and shows its title. One with a body does not get its
// title added.
QString section(const EpubChapter& chapter)
{
    if (chapter.bodyHTML.isEmpty())
        return u"<section class=\"part\"><h1 class=\"part\">"_s + HtmlEscape::text(chapter.title) +
               u"</h1></section>"_s;
    return u"<section>"_s + exportPageBody(stripMetaTags(chapter.bodyHTML)) + u"</section>"_s;
}

// For a double-quoted attribute: what the frame's srcdoc takes back whole.
QString attributeEscaped(QString text)
{
    // Ampersands go first; the other way round, the ampersand of each escaped quote would be
    // escaped again. The browser undoes one layer, so entities already in the book survive.
    text.replace(u'&', u"&amp;"_s);
    text.replace(u'"', u"&quot;"_s);
    return text;
}

}  // namespace

// A list of sheets wins over a group, and a group over the whole project. The project must exist
// in all three cases.
std::optional<BookPlan> planBook(const EbookPreviewTarget& target, const Workspace& workspace)
{
    const ProjectPtr project = workspace.project(target.projectID);
    if (!project)
        return std::nullopt;
    if (target.sheetIDs) {
        // The set drops duplicates and the order of the list; chapters follow the order the
        // workspace returns.
        const QList<SheetInProject> sheets =
            workspace.sheetsWithIDs(QSet<QUuid>(target.sheetIDs->cbegin(), target.sheetIDs->cend()));
        if (sheets.isEmpty())
            return std::nullopt;
        // Sheets are counted after the lookup: three listed with one left make a book without a
        // title of its own, which buildBook() names after its chapter.
        BookPlan plan{sheets.size() == 1 ? std::nullopt : std::optional(project->title()), {}};
        for (const SheetInProject& pair : sheets)
            plan.chapters.append({QString(), 0, ExportSheetSource::of(*pair.sheet, *pair.project)});
        return plan;
    }
    if (!target.groupID)
        return BookPlan{project->title(), chapterSourcesForItems(project->items(), *project, 0)};
    const GroupPtr group = project->group(*target.groupID);
    if (!group)
        return std::nullopt;
    return BookPlan{group->title(), chapterSourcesForGroup(*group, *project)};
}

Book buildBook(const BookPlan& plan)
{
    ExportSheetReader reader;
    Book book{QUuid::createUuid(), plan.title.value_or(QString()), readChapters(plan.chapters, reader)};
    if (!plan.title && !book.chapters.isEmpty())
        book.title = book.chapters.first().title;
    return book;
}

std::optional<Book> makeBook(const EbookPreviewTarget& target, const Workspace& workspace)
{
    const std::optional<BookPlan> plan = planBook(target, workspace);
    return plan ? std::optional(buildBook(*plan)) : std::nullopt;
}

QString bookDocument(const Book& book, EpubTheme theme)
{
    // The layout rules come after the theme, so they win where both are equally specific. Each
    // section but the first opens a new column, which is how a chapter starts on a new page.
    QString document = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
                       "<style id=\"theme\">"_s +
                       EpubThemes::stylesheet(theme) +
                       u"</style>\n"
                       "<style>\n"
                       "html { height: 100%; overflow: hidden; }\n"
                       "body { margin: 0; height: 100%; box-sizing: border-box; column-fill: auto; }\n"
                       "section + section { break-before: column; }\n"
                       "h1, h2, h3 { break-after: avoid; }\n"
                       "img { max-width: 100%; max-height: 90vh; object-fit: contain; break-inside: avoid; }\n"_s
                       + SheetPageRules::css() + u"\n"
                       "</style></head>\n"
                       "<body>"_s;
    for (const EpubChapter& chapter : book.chapters)
        document += section(chapter);
    document += u"</body></html>"_s;
    return document;
}

QString readerPage(const Book& book, EpubTheme theme, PreviewDevice device, int textSize)
{
    const QHash<QString, QString> values{
        {u"__TITLE__"_s, HtmlEscape::text(book.title)},
        {u"__DEVICE__"_s, PreviewDevices::rawValue(device)},
        {u"__TEXT__"_s, QString::number(textSize)},
        {u"__BOOK__"_s, attributeEscaped(bookDocument(book, theme))},
    };
    // The names here and the keys above must agree, as a match without a key would be replaced by
    // nothing. In "a__TEXT__b" at size 100, the loop adds "a" and "100" and sets done to 9; the
    // rest, "b", follows after the loop.
    static const QRegularExpression placeholder(u"__(?:TITLE|DEVICE|TEXT|BOOK)__"_s);
    const QString page = readerPageTemplate();
    QString filled;
    qsizetype done = 0;
    for (auto match = placeholder.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        filled += QStringView(page).mid(done, found.capturedStart() - done);
        filled += values.value(found.captured());
        done = found.capturedEnd();
    }
    filled += QStringView(page).mid(done);
    return filled;
}

QString readerPageTemplate()
{
    static const QString page = [] {
        QFile file(u":/reader/ReaderPage.html"_s);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }();
    return page;
}

}  // namespace EbookPreview
