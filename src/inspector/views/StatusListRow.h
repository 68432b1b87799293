#pragma once

#include "ModelPtr.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// One row of the status-list editor: pie, name field, usage count and a
// delete button. The row commits its name on Return, when its field loses
// the focus and when the editor closes; it can be dragged by its body.
class StatusListRow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString mimeType = QStringLiteral("application/x-tarnwicket-status-row");

    StatusListRow(QString id, ProjectPtr project, QWidget* parent = nullptr);

    QString id() const { return m_id; }
    QLineEdit* nameField() const { return m_field; }
    // Gives the name field the keyboard with its text selected, so that
    // what the writer types replaces the name.
    void beginNaming();
    // Renames the status to the field's text, then shows the stored name.
    void commit();
    // The list changed: a new display name replaces the text unless the
    // writer is typing in it, and the usage count is counted again.
    void refresh();

signals:
    void deleteRequested(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_id;
    ProjectPtr m_project;
    QString m_shownName;
    QLineEdit* m_field;
    QLabel* m_usage;
    QPoint m_pressPosition;
};
