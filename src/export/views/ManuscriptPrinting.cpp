#include "ManuscriptPrinting.h"

#include "ManuscriptPdf.h"
#include "PdfRenderer.h"

#include <QPointer>
#include <QWidget>

void printManuscript(const ManuscriptDocument& document, PaperSize paper, PrintDialog& dialog, QWidget* parent,
                     PdfPrinting::Completion completion)
{
    printManuscript(document, paper, dialog, parent, std::move(completion), PdfRenderer::shared());
}

void printManuscript(const ManuscriptDocument& document, PaperSize paper, PrintDialog& dialog, QWidget* parent,
                     PdfPrinting::Completion completion, PdfRenderer& renderer)
{
    ManuscriptPdf::make(
        document, paper,
        [title = document.title, &dialog, window = QPointer<QWidget>(parent),
         completion = std::move(completion)](const ManuscriptPdf::Result& result) {
            PdfPrinting::printRendered(result.pdf, result.error, title, dialog, window, completion);
        },
        renderer);
}
