/*
 * Prints PDF bytes, either laid out here from HTML or handed in. printHtml passes its rendered
 * bytes to printRendered, which filters out layout errors and calls printPdfBytes; that runs the
 * dialog and then printPdf, which saves the file or draws the pages. Failures below the dialog
 * travel up as a text, empty on success, and report turns the outcome into one completion call.
 */
#include "PdfPrinting.h"

#include "AtomicFile.h"
#include "PdfRenderer.h"
#include "PrintDialog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace PdfPrinting {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PdfPrinting", text);
}

void report(const Completion& completion, Outcome outcome)
{
    // A cancelled outcome without a completion leaves no trace; only failures are logged.
    if (outcome.status == Outcome::Status::failed && !completion)
        qWarning("[Print] printing failed: %s", qUtf8Printable(outcome.error));
    if (completion)
        completion(outcome);
}

}  // namespace

QString printPdf(const QByteArray& pdf, QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const AtomicFile::Result written = AtomicFile::write(printer.outputFileName(), pdf);
        return written ? QString() : tr("The PDF could not be saved: %1").arg(written.error);
    }
    // Puts the origin at the paper's corner instead of the printable area's, which the drawing at
    // (0, 0) relies on.
    printer.setFullPage(true);
    return drawPdfPages(pdf, printer, printer.resolution());
}

QString drawPdfPages(const QByteArray& pdf, QPagedPaintDevice& device, int dotsPerInch)
{
    // Declared before the document, so it is destroyed after it: the document reads from this
    // buffer while pages are rendered.
    QBuffer source;
    source.setData(pdf);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0)
        return tr("The PDF to print could not be read.");

    const auto layoutOf = [&](int page) {
        const QPageSize size(document.pagePointSize(page), QPageSize::Point, {}, QPageSize::ExactMatch);
        return QPageLayout(size, QPageLayout::Portrait, {});
    };
    // The first page's size has to be set before the painter starts, since begin opens that page;
    // later pages set theirs before newPage.
    device.setPageLayout(layoutOf(0));
    QPainter painter;
    if (!painter.begin(&device))
        return tr("The printer could not be started.");
    // A page image at the printer's resolution, bounded so that one page
    // never needs more than about 130 MB.
    const double dotsPerPoint = std::min(dotsPerInch, maxDotsPerInch) / 72.0;
    // Image pixels and device units differ once the cap applies: on a 1200 dpi printer a page 612
    // points wide is rendered 5100 pixels wide (600 / 72 per point) and drawn over 10200 units
    // (1200 / 72 per point).
    const double devicePerPoint = device.logicalDpiX() / 72.0;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) {
            device.setPageLayout(layoutOf(page));
            if (!device.newPage()) {
                painter.end();
                return tr("The printer refused page %1.").arg(page + 1);
            }
        }
        const QSizeF points = document.pagePointSize(page);
        const QImage image = document.render(page, (points * dotsPerPoint).toSize());
        if (image.isNull()) {
            painter.end();
            return tr("Page %1 could not be drawn.").arg(page + 1);
        }
        // At the page's actual size, from its corner: never scaled to fit.
        painter.drawImage(QRectF(QPointF(0, 0), points * devicePerPoint), image);
    }
    // The device finishes its output here, so success is only known after this call.
    if (!painter.end())
        return tr("The printer could not finish the document.");
    return {};
}

void printPdfBytes(const QByteArray& pdf, const QString& title, PrintDialog& dialog, QWidget* parent,
                   const Completion& completion)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title.isEmpty() ? tr("Untitled") : title);
    if (!dialog.run(printer, parent)) {
        report(completion, {Outcome::Status::cancelled, {}});
        return;
    }
    const QString error = printPdf(pdf, printer);
    report(completion, error.isEmpty() ? Outcome{} : Outcome{Outcome::Status::failed, error});
}

void printRendered(const QByteArray& pdf, const std::optional<PdfRenderError>& error, const QString& title,
                   PrintDialog& dialog, QWidget* parent, const Completion& completion)
{
    if (error) {
        const bool cancelled = error->kind == PdfRenderError::Kind::cancelled;
        report(completion, {cancelled ? Outcome::Status::cancelled : Outcome::Status::failed, error->message});
        return;
    }
    printPdfBytes(pdf, title, dialog, parent, completion);
}

void printHtml(const QString& html, PaperSize paper, const PageMarginsCm& margins, const QString& title,
               PrintDialog& dialog, QWidget* parent, Completion completion, Prepared prepared)
{
    // The dialog is held by reference and must outlive the layout; the parent is held weakly and
    // becomes null if it is destroyed meanwhile.
    PdfRenderer::shared().render(html, paper, margins,
                                 PdfRenderer::Job::bytes([title, &dialog, window = QPointer<QWidget>(parent),
                                                          completion = std::move(completion),
                                                          prepared = std::move(prepared)](
                                                             const PdfRenderer::Outcome& rendered) {
                                     // No completion call follows when this gives up.
                                     if (prepared && !prepared())
                                         return;
                                     printRendered(rendered.pdf, rendered.error, title, dialog, window, completion);
                                 }));
}

}  // namespace PdfPrinting
