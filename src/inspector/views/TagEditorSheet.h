#pragma once

#include "ModelPtr.h"

#include <QDialog>

class FlowLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The sheet in which the writer edits one sheet's tags: removable chips,
// a field that adds a tag on Return, and up to five library tags offered.
// Each change is saved at once; Escape and "Done" only close.
class TagEditorSheet final : public QDialog {
    Q_OBJECT

public:
    TagEditorSheet(Workspace& workspace, SheetPtr sheet, ProjectPtr project, QWidget* parent = nullptr);

    QLineEdit* input() const { return m_input; }
    QPushButton* addButton() const { return m_add; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* suggestionsHeading() const { return m_suggestionsHeading; }
    QWidget* chips() const { return m_chips; }
    QWidget* suggestions() const { return m_suggestions; }

    // Closing gives the keyboard back to the window behind (see
    // KeyboardBackAfterBox).
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();
    void commit(const QString& name);
    void rebuildChips();
    void rebuildSuggestions();

    Workspace& m_workspace;
    SheetPtr m_sheet;
    ProjectPtr m_project;
    QLabel* m_title;
    QWidget* m_chips;
    FlowLayout* m_chipsFlow;
    QLabel* m_empty;
    QLineEdit* m_input;
    QPushButton* m_add;
    QWidget* m_suggestionsBox;
    QLabel* m_suggestionsHeading;
    QWidget* m_suggestions;
    FlowLayout* m_suggestionsFlow;
};
