#include "SheetDialogsPresenter.h"

#include <QPointer>

#include "DestructiveConfirmation.h"
#include "SheetDialogState.h"
#include "SheetDialogs.h"
#include "TagEditorSheet.h"
#include "WindowContext.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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

// The keys the desktop sent a box before the window behind it had the
// keyboard again still come to the box's window, and the toolkit reads them
// only after the box has answered: they go on to the window behind, as the
// writer typed them there. For that the box keeps its window once answered
// (hidden, not closed): a closed box lets its window go with the answer,
// and the keys on their way to that window then reach no one.
class KeysToTheWindowBehind final : public QObject {
public:
    KeysToTheWindowBehind(QMessageBox* box, QWidget* host)
        : QObject(box->windowHandle())
        , m_box(box)
        , m_host(host)
    {
        box->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Answered by one of its buttons: hidden only. Closed from the
        // desktop's title bar, it closes as any window does.
        if (event->type() == QEvent::Close && m_box && m_box->clickedButton()) {
            m_box->hide();
            return true;
        }
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        QWindow* behind = m_host ? m_host->window()->windowHandle() : nullptr;
        if (!key || static_cast<QWindow*>(watched)->isVisible() || !behind)
            return false;
        QCoreApplication::sendEvent(behind, event);
        return true;
    }

private:
    QPointer<QMessageBox> m_box;
    QPointer<QWidget> m_host;
};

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
    // The window asks for the keyboard while the box still shows: asked
    // once the box has gone, a desktop without a window manager may refuse
    // it as older than the box's going.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [host = QPointer<QWidget>(host)] {
        if (host && host->isVisible())
            host->window()->activateWindow();
    });
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, merge, answered = std::move(answered)] { answered(box->clickedButton() == merge); });
    box->open();
    if (box->windowHandle())
        new KeysToTheWindowBehind(box, host);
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
