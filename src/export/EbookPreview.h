#pragma once

#include "EbookPreviewTarget.h"
#include "EpubChapter.h"
#include "EpubTheme.h"
#include "ExportCompilation.h"
#include "PreviewDevice.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class Workspace;

// The book an e-book preview shows and the page that shows it: the book as
// one HTML document, laid out in pages inside a drawn reading device by the
// reader page's script, which the window drives through `window.reader`.
namespace EbookPreview {

struct Book {
    // New for every book built: a rebuilt book is another book to the reader.
    QUuid id;
    QString title;
    QList<EpubChapter> chapters;
};

// What a book is made of, copied from the library, so that the sheets can
// be read on another thread.
struct BookPlan {
    // None: the title of the only chapter.
    std::optional<QString> title;
    QList<ChapterSource> chapters;
};

// The plan of a target's book as the library stands. Nothing when the
// project or the group is gone, or none of the listed sheets is left. Listed
// sheets include reference sheets; a project or a group leaves them out.
std::optional<BookPlan> planBook(const EbookPreviewTarget& target, const Workspace& workspace);
// The book of a plan, sheets read as the editor reads them; a new book each
// time. Touches no model object.
Book buildBook(const BookPlan& plan);
// Both in one go.
std::optional<Book> makeBook(const EbookPreviewTarget& target, const Workspace& workspace);

// Every chapter as one section, the theme's stylesheet in <style id="theme">.
QString bookDocument(const Book& book, EpubTheme theme);

// The reader page for the book, filled in one pass: text put in is never
// read again as a placeholder.
QString readerPage(const Book& book, EpubTheme theme, PreviewDevice device, int textSize);

// The page with its placeholders "__TITLE__", "__DEVICE__", "__TEXT__" and
// "__BOOK__" (the srcdoc of the book's frame).
QString readerPageTemplate();

}  // namespace EbookPreview
