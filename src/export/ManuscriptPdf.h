#pragma once

#include "ExportStyle.h"
#include "ManuscriptDocument.h"
#include "PaperSize.h"
#include "PdfRenderError.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class PdfRenderer;

// A manuscript as PDF: its page laid out by the PDF renderer with 1 in
// margins, then the running header and page number stamped on every page
// but the first, and the document's Title and Author set. Everything stays
// in memory; only the finished PDF is written, atomically.
namespace ManuscriptPdf {

struct Result {
    QByteArray pdf;
    std::optional<PdfRenderError> error;

    bool ok() const { return !error; }
};

// The layout's 1 in margins (the web engine ignores @page margins).
inline constexpr PageMarginsCm pageMargins{2.54, 2.54, 2.54, 2.54};

// The number each page shows: none on page 1 (index 0); in a novel the
// title page is not counted, so the page after it shows 1.
std::optional<int> pageNumber(const ManuscriptDocument& document, int pageIndex);

// The header pass over a rendered PDF. Fails when the PDF cannot be read or
// a page cannot be stamped: a manuscript never goes out short of a page.
Result addRunningHeaders(const QByteArray& rendered, const ManuscriptDocument& document);

// One stamp page per box (the body page's size), each with its header text
// flush against the 1 in right margin, its top 0.5 in below the page top.
QByteArray headerStamps(const QList<QRectF>& boxes, const QStringList& texts, ManuscriptSettings::Font font);

// Renders and stamps; the completion runs once, on the main thread.
void make(const ManuscriptDocument& document, PaperSize paper, std::function<void(const Result&)> completion,
          PdfRenderer& renderer);
// Renders, stamps and writes the destination; the completion gets nothing
// on success or the one error for the "Export Failed" alert.
void save(const ManuscriptDocument& document, PaperSize paper, const QString& destination,
          std::function<void(const std::optional<PdfRenderError>&)> completion, PdfRenderer& renderer);

}  // namespace ManuscriptPdf
