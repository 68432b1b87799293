/*
 * Asks for a folder in a modal Qt file dialog and makes the callback that shows an alert.
 * chooseFolder() blocks until the dialog closes and gives the chosen path, or nothing when it was
 * cancelled.
 */
#include "FileDialogFolderPanel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

std::optional<QString> FileDialogFolderPanel::chooseFolder(const Request& request)
{
    QFileDialog dialog(m_parent, request.title, request.startFolder);
    // Qt's own dialog, so the message can be placed in it (a platform dialog
    // has no room for one).
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    dialog.resize(request.size);
    // If the layout is not a grid, the dialog still opens, only without the message.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* message = new QLabel(request.message, &dialog);
        message->setWordWrap(true);
        // rowCount() is the first row below the existing ones, and the label spans all columns.
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

LibraryRoot::Alert messageBoxAlert(QWidget* parent)
{
    // The guarded pointer turns null if the parent is destroyed before the alert is called; the
    // box then opens without a parent.
    return [parent = QPointer<QWidget>(parent)](const QString& title, const QString& message) {
        QMessageBox::information(parent, title, message);
    };
}
