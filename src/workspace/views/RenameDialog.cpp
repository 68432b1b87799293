/*
 * Shows the title field and turns Save into a commitRename() call. setRequest() drives the dialog:
 * a named item fills the field and opens it, none closes it. Accepting and rejecting both end in
 * the finished signal, which runs closed() to reset the request and tell the holder.
 */
#include "RenameDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

RenameDialog::RenameDialog(Workspace& workspace, QWidget* holder)
    : QDialog(holder)
    , m_workspace(workspace)
    , m_field(new QLineEdit(this))
{
    setWindowTitle(tr("Rename"));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Rename"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    m_field->setPlaceholderText(tr("Title"));
    m_field->setMinimumWidth(260);
    column->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    m_save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    m_save->setDefault(true);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RenameDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &RenameDialog::closed);
}

void RenameDialog::setRequest(const RenameRequest& request)
{
    // The request already held is ignored, so text the writer has typed is not overwritten.
    if (request == m_request)
        return;
    // Stored before reject(), so when the holder itself withdraws the request, closed() finds none
    // and emits nothing.
    m_request = request;
    if (request.isNone()) {
        if (isVisible())
            reject();
        return;
    }
    m_field->setText(currentTitle(request, m_workspace));
    m_field->selectAll();
    if (!isVisible())
        open();
}

void RenameDialog::openFor(QPointer<RenameDialog>& dialog, Workspace& workspace, QWidget* holder,
                           const RenameRequest& request)
{
    if (!dialog) {
        dialog = new RenameDialog(workspace, holder);
        // deleteLater waits for the event loop, because the signal comes from inside accept() and
        // save() still uses the dialog afterwards. The QPointer then turns null, and the next call
        // makes a new dialog.
        connect(dialog, &RenameDialog::requestCleared, dialog, &QObject::deleteLater);
    }
    dialog->setRequest(request);
}

void RenameDialog::save()
{
    // Must run before accept(): closing resets m_request, and commitRename() would then get none
    // and change nothing.
    const QString problem = commitRename(m_request, m_field->text(), m_workspace);
    accept();
    if (!problem.isEmpty()) {
        auto* alert = new QMessageBox(QMessageBox::Warning, tr("Rename"), problem, QMessageBox::Ok, parentWidget());
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
        emit renameProblem(problem);
    }
}

void RenameDialog::closed()
{
    if (m_request.isNone())
        return;
    m_request = RenameRequest();
    emit requestCleared();
}
