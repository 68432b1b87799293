/*
 * Runs Qt's print dialog modally and turns its answer into a yes or no.
 */
#include "PrintDialog.h"

#include <QPrintDialog>

bool SystemPrintDialog::run(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

SystemPrintDialog& SystemPrintDialog::shared()
{
    static SystemPrintDialog dialog;
    return dialog;
}
