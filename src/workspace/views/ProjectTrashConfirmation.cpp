/*
 * Asks before a project is moved to the Trash and makes the move when the destructive button is
 * clicked. The buttonClicked handler ignores the other button; moveToTrash() then either runs the
 * follow-up or opens a second box with the error.
 */
#include "ProjectTrashConfirmation.h"

#include "ProjectDoc.h"
#include "ProjectOperations.h"

#include <QPushButton>

ProjectTrashConfirmation::ProjectTrashConfirmation(ProjectPtr project, Workspace& workspace,
                                                   std::function<void()> followUp, QWidget* parent)
    : QMessageBox(parent)
    , m_project(std::move(project))
    , m_workspace(workspace)
    , m_followUp(std::move(followUp))
{
    setIcon(QMessageBox::Warning);
    setText(tr("Move “%1” to the Trash?").arg(m_project->title()));
    setInformativeText(message());
    m_trash = addButton(tr("Move to Trash"), QMessageBox::DestructiveRole);
    // Cancel is the default, so Enter does not move the project, and as the one button with the
    // reject role it also answers Escape.
    setDefaultButton(addButton(tr("Cancel"), QMessageBox::RejectRole));
    setWindowModality(Qt::WindowModal);
    // The box deletes itself on closing, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton* button) {
        if (button == m_trash)
            moveToTrash();
    });
}

QString ProjectTrashConfirmation::message()
{
    return tr("The project folder and all its sheets go to the Trash, where you can still recover them.");
}

void ProjectTrashConfirmation::moveToTrash()
{
    const ProjectOperationResult result = moveProjectToTrash(*m_project, m_workspace);
    if (!result) {
        // Never deleted instead: the writer was told it could be recovered.
        auto* alert = new QMessageBox(QMessageBox::Warning, tr("Move to Trash"), result.error, QMessageBox::Ok,
                                      parentWidget());
        // The alert belongs to this box's parent, since this box is closing and would take a child
        // down with it.
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
        emit trashRefused(result.error);
        return;
    }
    // The caller may pass an empty follow-up; calling an empty std::function would throw.
    if (m_followUp)
        m_followUp();
}
