#pragma once

#include "ModelPtr.h"

#include <QMessageBox>

#include <functional>

class Workspace;

// The confirmation before a project goes to the Trash, window-modal over its
// parent: titled after the project, with the destructive "Move to Trash".
// Confirming sends the folder to the Trash, takes the project out of the
// library and then runs the caller's follow-up; a Trash that refuses it keeps
// the project where it is, says why and skips the follow-up. Cancelling does
// neither.
class ProjectTrashConfirmation final : public QMessageBox {
    Q_OBJECT
public:
    // The workspace outlives the confirmation; it deletes itself when closed.
    ProjectTrashConfirmation(ProjectPtr project, Workspace& workspace, std::function<void()> followUp,
                             QWidget* parent);

    static QString message();
    QAbstractButton* trashButton() const { return m_trash; }

signals:
    // The Trash refused the project; the alert saying so is open.
    void trashRefused(const QString& reason);

private:
    void moveToTrash();

    ProjectPtr m_project;
    Workspace& m_workspace;
    std::function<void()> m_followUp;
    QAbstractButton* m_trash;
};
