#pragma once

#include "ModelPtr.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class StatusListRow;

// The window-modal sheet in which the writer renames, adds, deletes, orders
// and restores one project's statuses. Every change goes to the project at
// once; "Done" only closes, after committing the name being typed.
class StatusListEditor final : public QDialog {
    Q_OBJECT

public:
    // Asks a destructive question: title, message and the confirming
    // button's label; true when the writer confirmed.
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& confirmLabel)>;

    StatusListEditor(ProjectPtr project, QWidget* parent = nullptr);
    ~StatusListEditor() override;

    ProjectPtr project() const { return m_project; }
    // Tests replace the question with a scripted answer.
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    StatusListRow* row(const QString& id) const { return m_rows.value(id); }
    QList<StatusListRow*> rows() const;
    QPushButton* addButton() const { return m_add; }
    QPushButton* restoreButton() const { return m_restore; }
    QLabel* emptyLabel() const { return m_empty; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncRows();
    void addStatus();
    void requestDelete(const QString& id);
    void requestRestore();
    void dropRow(const QString& id, int y);
    void commitAll();

    ProjectPtr m_project;
    Confirm m_confirm;
    QWidget* m_list;
    QVBoxLayout* m_rowsLayout;
    QHash<QString, StatusListRow*> m_rows;
    QLabel* m_header;
    QLabel* m_empty;
    QPushButton* m_add;
    QPushButton* m_restore;
};
