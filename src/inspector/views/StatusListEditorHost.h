#pragma once

#include "ModelPtr.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class StatusListEditor;

// Presents the status-list editor over a window. Its action is what the
// window context hands every status menu as `editStatuses`; opening it for
// another project replaces the open editor, after committing its names.
class StatusListEditorHost final : public QObject {
    Q_OBJECT

public:
    explicit StatusListEditorHost(QWidget* window);

    void editStatuses(const ProjectPtr& project);
    std::function<void(const ProjectPtr&)> action();

    StatusListEditor* editor() const { return m_editor; }

private:
    QWidget* m_window;
    QPointer<StatusListEditor> m_editor;
};
