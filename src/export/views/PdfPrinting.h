#pragma once

#include <QByteArray>
#include <QString>

#include "ExportStyle.h"
#include "PaperSize.h"
#include "PdfRenderError.h"

#include <functional>
#include <optional>

class PrintDialog;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Printing goes through PDF: a page is laid out by the PDF renderer and the
// PDF is what reaches the printer, page by page at its own size, never a
// picture of a view.
namespace PdfPrinting {

struct Outcome {
    enum class Status { printed, cancelled, failed };
    Status status = Status::printed;
    QString error;  // why it failed, for the "Export Failed" alert
};
// Optional; a failure without one is logged, never silent.
using Completion = std::function<void(const Outcome&)>;
// Optional; called once the layout is done, before the print dialog opens.
// False drops the layout: the writer cancelled while it was made.
using Prepared = std::function<bool()>;

// Prints PDF bytes on a printer the writer chose. A PDF printer with an
// output file receives the PDF itself (written atomically); any other gets
// each page drawn at the printer's resolution and the page's actual size.
// Returns the reason of a failure, empty on success.
QString printPdf(const QByteArray& pdf, QPrinter& printer);

// Draws each page of the PDF on a paged device (a printer, or a PDF writer
// in tests), at the page's own size, as an image of `dotsPerInch` (at most
// maxDotsPerInch). Returns the reason of a failure, empty on success.
inline constexpr int maxDotsPerInch = 600;
QString drawPdfPages(const QByteArray& pdf, QPagedPaintDevice& device, int dotsPerInch);

// Asks with the dialog, then prints the PDF under `title` ("Untitled" when
// empty). A cancelled dialog prints nothing and is no failure.
void printPdfBytes(const QByteArray& pdf, const QString& title, PrintDialog& dialog, QWidget* parent,
                   const Completion& completion = {});

// Prints what a layout produced: its failure is reported (a superseded
// layout as cancelled), its PDF printed as printPdfBytes does.
void printRendered(const QByteArray& pdf, const std::optional<PdfRenderError>& error, const QString& title,
                   PrintDialog& dialog, QWidget* parent, const Completion& completion);

// Lays the HTML page out with the shared PDF renderer, then prints it as
// printPdfBytes does.
void printHtml(const QString& html, PaperSize paper, const PageMarginsCm& margins, const QString& title,
               PrintDialog& dialog, QWidget* parent, Completion completion = {}, Prepared prepared = {});

}  // namespace PdfPrinting
