#include "SheetDialogsPresenter.h"

#include <QPointer>

#include "DestructiveConfirmation.h"
#include "KeyboardBackAfterBox.h"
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

// The Add Tag box; it gives the keyboard back to the window behind as it
// closes.
class AddTagBox final : public QDialog {
public:
    using QDialog::QDialog;
    void done(int result) override
    {
        KeyboardBackAfterBox::answering(this);
        QDialog::done(result);
    }
};

std::optional<QString> askForTag(QWidget* host, const QString& message)
{
    // Kept (hidden once answered) until the next one, for the keys still on
    // their way to it.
    static QPointer<AddTagBox> last;
    if (last && !last->isVisible())
        delete last.data();
    auto* dialog = new AddTagBox(host);
    last = dialog;
    dialog->setWindowTitle(QObject::tr("Add Tag"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(QObject::tr("Add Tag"), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(message, dialog));
    auto* field = new QLineEdit(dialog);
    field->setPlaceholderText(QObject::tr("Tag"));
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    buttons->addButton(QObject::tr("Add"), QDialogButtonBox::AcceptRole)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    KeyboardBackAfterBox::watch(dialog, host);
    const QPointer<QLineEdit> tag(field);
    if (dialog->exec() != QDialog::Accepted || !tag)
        return std::nullopt;
    return tag->text();
}

// The merge box, open without a loop of its own: `answered` runs from the
// key or click that answers it, with whether the writer chose to merge, so
// that the keys typed right behind the answer come after what it starts.
// The window that asked takes the keyboard back as the box goes; the box
// stays (hidden) until the next one, for the keys still on their way to it.
QMessageBox* askMerge(QWidget* host, const QString& title, const QString& message, const QString& confirmLabel,
                      std::function<void(bool confirmed)> answered)
{
    auto* box = new QMessageBox(QMessageBox::Question, title, title, QMessageBox::Cancel, host);
    box->setInformativeText(message);
    QPushButton* merge = box->addButton(confirmLabel, QMessageBox::AcceptRole);
    box->setDefaultButton(merge);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [box] { KeyboardBackAfterBox::answering(box); });
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, merge, answered = std::move(answered)] { answered(box->clickedButton() == merge); });
    box->open();
    KeyboardBackAfterBox::watch(box, host);
    return box;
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

void SheetDialogsPresenter::mergeOnceFlushed(const QSet<QUuid>& merge)
{
    // The merged text is read from the files once the editor's last words
    // are in; what the writer types meanwhile waits for the merged sheet.
    afterEditorFlush(WindowContext::of(m_host).afterEditorFlush, FlushedCommand::merge,
                     [self = QPointer<SheetDialogsPresenter>(this), merge] {
                         if (self)
                             self->reportSaveError(SheetDialogs::confirmMerge(
                                 merge, self->m_workspace, self->m_selection,
                                 WindowContext::of(self->m_host).flushPendingEdit));
                     });
}

void SheetDialogsPresenter::present()
{
    if (m_presenting)
        return;
    m_presenting = true;
    if (const SheetPtr sheet = m_state.tagEditorSheet()) {
        if (const ProjectPtr project = m_workspace.projectContainingSheet(sheet->id())) {
            // Without a loop of its own: the rest of the requests wait for
            // it to close. It stays (hidden) until the next one, for the
            // keys still on their way to it.
            delete m_lastTagEditor.data();
            auto* editor = new TagEditorSheet(m_workspace, sheet, project, m_host);
            m_lastTagEditor = editor;
            editor->setWindowModality(Qt::WindowModal);
            connect(editor, &QDialog::finished, this, [this] {
                m_presenting = false;
                m_state.setTagEditorSheet({});
                QTimer::singleShot(0, this, &SheetDialogsPresenter::present);
            });
            editor->open();
            KeyboardBackAfterBox::watch(editor, m_host);
            return;
        }
        m_state.setTagEditorSheet({});
    }
    if (const QSet<QUuid> targets = m_state.bulkTagTargets(); !targets.isEmpty()) {
        if (const std::optional<QString> tag = m_askTag(SheetDialogs::addTagMessage(targets.size())))
            SheetDialogs::confirmAddTag(*tag, targets, m_workspace);
        m_state.setBulkTagTargets({});
    }
    if (const QSet<QUuid> merge = m_state.pendingMerge(); !merge.isEmpty()) {
        const QString title = SheetDialogs::mergeTitle(merge.size());
        if (!m_confirm) {
            // The rest of the requests wait for the box's answer.
            delete m_lastMergeBox.data();
            m_lastMergeBox = askMerge(m_host, title, SheetDialogs::mergeMessage(), tr("Merge"),
                     [self = QPointer<SheetDialogsPresenter>(this), merge](bool confirmed) {
                         if (!self)
                             return;
                         if (confirmed)
                             self->mergeOnceFlushed(merge);
                         self->m_presenting = false;
                         self->m_state.setPendingMerge({});
                         QTimer::singleShot(0, self, &SheetDialogsPresenter::present);
                     });
            return;
        }
        if (m_confirm(title, SheetDialogs::mergeMessage(), tr("Merge")))
            mergeOnceFlushed(merge);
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
