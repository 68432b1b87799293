#pragma once

#include "ProjectDialogModel.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// The dialog that creates a project from a template or edits one: name and
// description, colour, icon, word goal, deadline and writing days, and in
// the new form the template. Nothing is written before "Create" or "Save";
// a project that cannot be created keeps the dialog open with the reason.
class ProjectSheet final : public QDialog {
    Q_OBJECT

public:
    // The new form; `onCreate` gets the project made.
    ProjectSheet(Workspace& workspace, std::function<void(const ProjectPtr&)> onCreate, QWidget* parent = nullptr);
    // The edit form.
    ProjectSheet(Workspace& workspace, ProjectPtr editing, QWidget* parent = nullptr);

    ProjectDialogModel& model() { return m_model; }
    QLineEdit* nameField() const { return m_name; }
    QPushButton* confirmButton() const { return m_confirm; }
    QLabel* errorLabel() const { return m_error; }
    void commit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refresh();
    void rebuildIcons();
    void rebuildDays();

    Workspace& m_workspace;
    ProjectDialogModel m_model;
    std::function<void(const ProjectPtr&)> m_onCreate;
    QLabel* m_headerIcon;
    QLabel* m_headerName;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QWidget* m_colors;
    QWidget* m_icons;
    QSpinBox* m_goal;
    QCheckBox* m_hasDeadline;
    QDateEdit* m_deadline;
    QWidget* m_daysRow;
    QWidget* m_days;
    QWidget* m_templates = nullptr;
    QLabel* m_error;
    QPushButton* m_confirm;
};
