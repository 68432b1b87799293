/*
 * Runs a window-modal warning box and returns true only for a click on the destructive button.
 */
#include "DestructiveConfirmation.h"

#include <QMessageBox>
#include <QPushButton>

namespace DestructiveConfirmation {

bool ask(QWidget* parent, const QString& title, const QString& message, const QString& confirmLabel)
{
    QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box.setInformativeText(message);
    QPushButton* confirm = box.addButton(confirmLabel, QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    // Escape or closing the box counts as Cancel, so both give false.
    return box.clickedButton() == confirm;
}

}  // namespace DestructiveConfirmation
