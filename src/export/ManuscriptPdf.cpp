/*
 * Makes the PDF in two passes: the renderer lays out the body, then a second PDF holding nothing
 * but header lines is drawn and laid over it. save hands its work to make, whose callback runs
 * addRunningHeaders on the rendered bytes; that pass reads the page sizes first, so a stamp page
 * can be sized like the page it goes on. A failed step passes its error to the completion and ends
 * the chain, so the destination is written only once a full result exists.
 */
#include "ManuscriptPdf.h"

#include "AtomicFile.h"
#include "ManuscriptHtml.h"
#include "PdfOverlay.h"
#include "PdfRenderer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace ManuscriptPdf {

namespace {

constexpr double inch = 72.0;
constexpr double headerRightMargin = inch;
constexpr double headerTop = inch / 2;
constexpr double headerPointSize = 12.0;

}  // namespace

std::optional<int> pageNumber(const ManuscriptDocument& document, int pageIndex)
{
    if (pageIndex <= 0)
        return std::nullopt;
    // The second page, index 1, shows 1 in a novel and 2 in any other kind.
    return document.kind == ManuscriptSettings::Kind::novel ? pageIndex : pageIndex + 1;
}

QByteArray headerStamps(const QList<QRectF>& boxes, const QStringList& texts, ManuscriptSettings::Font font)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(inch));  // one unit is one point
    writer.setCreator(u"Tarnwicket"_s);
    const auto layoutFor = [](const QRectF& box) {
        return QPageLayout(QPageSize(box.size(), QPageSize::Point, {}, QPageSize::ExactMatch), QPageLayout::Portrait,
                           QMarginsF());
    };
    // Box 0 sets the first page, which the painter opens as it begins, so the loop asks for a new
    // page only from box 1 on. addRunningHeaders skips this call when no page is numbered, so it
    // passes at least one box.
    writer.setPageLayout(layoutFor(boxes.value(0)));
    QPainter painter(&writer);
    QFont headerFont(ManuscriptSettings::rawValue(font));
    headerFont.setPointSizeF(headerPointSize);
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(headerFont, &writer);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (i > 0) {
            // A new layout takes effect on the next page, so it is set before newPage.
            writer.setPageLayout(layoutFor(boxes[i]));
            writer.newPage();
        }
        // The stamp page's height may be rounded to whole points; measured
        // from the bottom, which the stamp shares with its body page.
        const double stampHeight = writer.pageLayout().fullRectPoints().height();
        // For a box 841.89 high and an ascent of 11, the baseline lies 794.89 above the bottom; on
        // a stamp page rounded to 842 it is drawn at y = 47.11, not 47.
        const double baselineAboveBottom = boxes[i].height() - headerTop - metrics.ascent();
        const double x = boxes[i].width() - headerRightMargin - metrics.horizontalAdvance(texts.value(i));
        painter.drawText(QPointF(x, stampHeight - baselineAboveBottom), texts.value(i));
    }
    // Ending the painter completes the PDF in the buffer; the bytes are whole only after it.
    painter.end();
    return pdf;
}

Result addRunningHeaders(const QByteArray& rendered, const ManuscriptDocument& document)
{
    const PdfOverlay::Boxes boxes = PdfOverlay::mediaBoxes(rendered);
    if (!boxes.error.isEmpty())
        return {{}, PdfRenderError::unreadable(boxes.error)};
    QList<QRectF> stampBoxes;
    QStringList texts;
    QList<int> pages;
    for (int i = 0; i < boxes.mediaBoxes.size(); ++i) {
        // The three lists grow together, so entry i of each describes the same stamp: a three-page
        // body gives pages 1 and 2, for stamp pages 0 and 1.
        if (const std::optional<int> number = pageNumber(document, i)) {
            stampBoxes.append(boxes.mediaBoxes[i]);
            texts.append(document.headerText + QString::number(*number));
            pages.append(i);
        }
    }
    // A one-page manuscript has nothing to stamp, but gets Title and Author.
    const QByteArray stamps = pages.isEmpty() ? QByteArray() : headerStamps(stampBoxes, texts, document.settings.font);
    const PdfOverlay::Result result = PdfOverlay::overlay(rendered, stamps, pages, document.title, document.author);
    if (!result.error.isEmpty()) {
        return {{}, result.unreadable ? PdfRenderError::unreadable(result.error)
                                      : PdfRenderError::stampFailed(result.error)};
    }
    return {result.pdf, std::nullopt};
}

void make(const ManuscriptDocument& document, PaperSize paper, std::function<void(const Result&)> completion,
          PdfRenderer& renderer)
{
    // The callback keeps its own copy of the document, so the caller's need not outlive this call.
    renderer.render(manuscriptHTML(document, paper), paper, pageMargins,
                    PdfRenderer::Job::bytes([document, completion = std::move(completion)](
                                                const PdfRenderer::Outcome& rendered) {
                        if (!rendered.ok()) {
                            completion({{}, rendered.error});
                            return;
                        }
                        completion(addRunningHeaders(rendered.pdf, document));
                    }));
}

void save(const ManuscriptDocument& document, PaperSize paper, const QString& destination,
          std::function<void(const std::optional<PdfRenderError>&)> completion, PdfRenderer& renderer)
{
    make(document, paper,
         [destination, completion = std::move(completion)](const Result& result) {
             if (!result.ok()) {
                 completion(result.error);
                 return;
             }
             const AtomicFile::Result written = AtomicFile::write(destination, result.pdf);
             completion(written ? std::nullopt : std::optional(PdfRenderError::writeFailed(written.error)));
         },
         renderer);
}

}  // namespace ManuscriptPdf
