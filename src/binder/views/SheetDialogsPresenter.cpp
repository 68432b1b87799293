#include "SheetDialogsPresenter.h"

#include <QPointer>

#include "DestructiveConfirmation.h"
#include "SheetDialogState.h"
#include "SheetDialogs.h"
#include "TagEditorSheet.h"
#include "WindowContext.h"
#include "WorkspaceModels.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::optional<QString> askForTag(QWidget* host, const QString& message)
{
    QDialog dialog(host);
    dialog.setWindowTitle(QObject::tr("Add Tag"));
    dialog.setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QObject::tr("Add Tag"), &dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(message, &dialog));
    auto* field = new QLineEdit(&dialog);
    field->setPlaceholderText(QObject::tr("Tag"));
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    buttons->addButton(QObject::tr("Add"), QDialogButtonBox::AcceptRole)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

bool askMerge(QWidget* host, const QString& title, const QString& message, const QString& confirmLabel)
{
    QMessageBox box(QMessageBox::Question, title, title, QMessageBox::Cancel, host);
    box.setInformativeText(message);
    QPushButton* merge = box.addButton(confirmLabel, QMessageBox::AcceptRole);
    box.setDefaultButton(merge);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == merge;
}

}  // namespace

SheetDialogsPresenter::SheetDialogsPresenter(SheetDialogState& state, SelectionBinding selection, Workspace& workspace,
                                             QWidget* host)
    : QObject(host), m_state(state), m_selection(std::move(selection)), m_workspace(workspace), m_host(host)
{
    m_askTag = [this](const QString& message) { return askForTag(m_host, message); };
    m_alert = [this](const QString& title, const QString& message) { QMessageBox::warning(m_host, title, message); };
    // Dialogs open after the menu that asked for them has closed.
    connect(&m_state, &SheetDialogState::changed, this, [this] {
        QTimer::singleShot(0, this, &SheetDialogsPresenter::present);
    });
}

void SheetDialogsPresenter::reportSaveError(const QString& error)
{
    if (!error.isEmpty())
        m_state.setSaveError(error);
}

void SheetDialogsPresenter::present()
{
    if (m_presenting)
        return;
    m_presenting = true;
    if (const SheetPtr sheet = m_state.tagEditorSheet()) {
        if (const ProjectPtr project = m_workspace.projectContainingSheet(sheet->id())) {
            TagEditorSheet editor(m_workspace, sheet, project, m_host);
            editor.setWindowModality(Qt::WindowModal);
            editor.exec();
        }
        m_state.setTagEditorSheet({});
    }
    if (const QSet<QUuid> targets = m_state.bulkTagTargets(); !targets.isEmpty()) {
        if (const std::optional<QString> tag = m_askTag(SheetDialogs::addTagMessage(targets.size())))
            SheetDialogs::confirmAddTag(*tag, targets, m_workspace);
        m_state.setBulkTagTargets({});
    }
    if (const QSet<QUuid> merge = m_state.pendingMerge(); !merge.isEmpty()) {
        const bool confirmed = m_confirm ? m_confirm(SheetDialogs::mergeTitle(merge.size()), SheetDialogs::mergeMessage(),
                                                     tr("Merge"))
                                         : askMerge(m_host, SheetDialogs::mergeTitle(merge.size()),
                                                    SheetDialogs::mergeMessage(), tr("Merge"));
        // The merged text is read from the files once the editor's last words are in.
        if (confirmed)
            afterEditorFlush(WindowContext::of(m_host).afterEditorFlush, FlushedCommand::merge, [self = QPointer<SheetDialogsPresenter>(this), merge] {
                if (self)
                    self->reportSaveError(SheetDialogs::confirmMerge(merge, self->m_workspace, self->m_selection,
                                                                     WindowContext::of(self->m_host).flushPendingEdit));
            });
        m_state.setPendingMerge({});
    }
    if (const QSet<QUuid> doomed = m_state.pendingDelete(); !doomed.isEmpty()) {
        const QString title = SheetDialogs::deleteTitle(doomed.size());
        const bool confirmed = m_confirm ? m_confirm(title, SheetDialogs::deleteMessage(), tr("Delete"))
                                         : DestructiveConfirmation::ask(m_host, title, SheetDialogs::deleteMessage(),
                                                                        tr("Delete"));
        if (confirmed)
            reportSaveError(SheetDialogs::confirmDelete(doomed, m_workspace, m_selection));
        m_state.setPendingDelete({});
    }
    if (const QString error = m_state.saveError(); !error.isEmpty()) {
        m_alert(tr("Couldn’t Save Changes"), error);
        m_state.setSaveError({});
    }
    m_presenting = false;
}
