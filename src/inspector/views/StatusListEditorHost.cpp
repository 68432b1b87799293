/*
 * Keeps a single status editor per window: asking for the project already shown raises it, asking
 * for another rejects it first.
 */
#include "StatusListEditorHost.h"

#include "StatusListEditor.h"

#include <QWidget>

StatusListEditorHost::StatusListEditorHost(QWidget* window) : QObject(window), m_window(window) {}

void StatusListEditorHost::editStatuses(const ProjectPtr& project)
{
    if (!project)
        return;
    if (m_editor) {
        if (m_editor->project() == project) {
            m_editor->raise();
            return;
        }
        m_editor->reject();
    }
    m_editor = new StatusListEditor(project, m_window);
    // Once the closed editor is deleted, m_editor turns null.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->setWindowModality(Qt::WindowModal);
    m_editor->open();
}

std::function<void(const ProjectPtr&)> StatusListEditorHost::action()
{
    // The QPointer makes a stored action do nothing after the host is gone.
    return [host = QPointer(this)](const ProjectPtr& project) {
        if (host)
            host->editStatuses(project);
    };
}
