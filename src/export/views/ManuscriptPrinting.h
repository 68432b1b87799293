#pragma once

#include "ManuscriptDocument.h"
#include "PaperSize.h"
#include "PdfPrinting.h"

class PrintDialog;
class PdfRenderer;
class QWidget;

// Prints a manuscript as its PDF export would be, running headers included,
// under the manuscript's title. Nothing is written to disk on the way.
void printManuscript(const ManuscriptDocument& document, PaperSize paper, PrintDialog& dialog, QWidget* parent,
                     PdfPrinting::Completion completion = {}, PdfPrinting::Prepared prepared = {});
void printManuscript(const ManuscriptDocument& document, PaperSize paper, PrintDialog& dialog, QWidget* parent,
                     PdfPrinting::Completion completion, PdfRenderer& renderer, PdfPrinting::Prepared prepared = {});
