/*
 * Lays a manuscript out as a PDF and, when that is done, prints it. The short overload adds the
 * shared renderer; the other starts ManuscriptPdf::make and hands its result to PdfPrinting, which
 * runs the dialog and reports the outcome.
 */
#include "ManuscriptPrinting.h"

#include "ManuscriptPdf.h"
#include "PdfRenderer.h"

#include <QPointer>
#include <QWidget>

void printManuscript(const ManuscriptDocument& document, PaperSize paper, PrintDialog& dialog, QWidget* parent,
                     PdfPrinting::Completion completion, PdfPrinting::Prepared prepared)
{
    printManuscript(document, paper, dialog, parent, std::move(completion), PdfRenderer::shared(),
                    std::move(prepared));
}

void printManuscript(const ManuscriptDocument& document, PaperSize paper, PrintDialog& dialog, QWidget* parent,
                     PdfPrinting::Completion completion, PdfRenderer& renderer, PdfPrinting::Prepared prepared)
{
    ManuscriptPdf::make(
        document, paper,
        [title = document.title, &dialog, window = QPointer<QWidget>(parent), completion = std::move(completion),
         prepared = std::move(prepared)](const ManuscriptPdf::Result& result) {
            // Asked before the error is looked at, so false drops a failed layout too and the
            // completion is not called.
            if (prepared && !prepared())
                return;
            PdfPrinting::printRendered(result.pdf, result.error, title, dialog, window, completion);
        },
        renderer);
}
