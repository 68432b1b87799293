#pragma once

#include "RenameRequest.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

// The "Rename" dialog of one holder (the window, the sidebar, the binder
// list, the board): it is open while the holder's request names an item,
// with a field holding that item's current title. "Save" retitles the item;
// any way of closing hands the holder back an empty request. Window-modal
// over the holder.
class RenameDialog final : public QDialog {
    Q_OBJECT
public:
    // The workspace outlives the dialog.
    RenameDialog(Workspace& workspace, QWidget* holder);

    RenameRequest request() const { return m_request; }
    // Opens for a request (a new one while open refills the field); none closes.
    void setRequest(const RenameRequest& request);
    // Opens the holder's dialog for the request, making it first when the
    // holder has none; the dialog goes once it closes.
    static void openFor(QPointer<RenameDialog>& dialog, Workspace& workspace, QWidget* holder,
                        const RenameRequest& request);

    QLineEdit* field() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // The request went back to none: the dialog closed, by any means.
    void requestCleared();
    // A project folder could not follow its new title; the reason was shown.
    void renameProblem(const QString& reason);

private:
    void save();
    void closed();

    Workspace& m_workspace;
    RenameRequest m_request;
    QLineEdit* m_field;
    QPushButton* m_cancel;
    QPushButton* m_save;
};
