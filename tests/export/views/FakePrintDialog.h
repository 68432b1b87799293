#pragma once

#include "PrintDialog.h"

#include <QPrinter>
#include <QString>

// Answers like a writer would: confirms with a PDF printer writing to
// `outputFile` (or a printer as the test sets it up), or cancels.
class FakePrintDialog final : public PrintDialog {
public:
    bool run(QPrinter& printer, QWidget*) override
    {
        ++runs;
        documentName = printer.docName();
        if (!confirm)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
        return true;
    }

    bool confirm = true;
    QString outputFile;
    int runs = 0;
    QString documentName;
};
