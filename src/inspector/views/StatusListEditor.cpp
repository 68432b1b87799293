/*
 * Edits a project's status list in a dialog that keeps no list of its own. Adding, deleting,
 * restoring and dragging change the project, whose statusesChanged signal leads back to syncRows,
 * and that brings the row widgets into line. Rows are kept by status id in m_rows, while their
 * order on screen lives in m_rowsLayout. Names still being typed are committed before the dialog
 * finishes.
 */
#include "StatusListEditor.h"

#include "DestructiveConfirmation.h"
#include "ProjectDoc.h"
#include "StatusListEditing.h"
#include "StatusListRow.h"
#include "StatusOperations.h"
#include "StatusProgress.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>


StatusListEditor::StatusListEditor(ProjectPtr project, QWidget* parent) : QDialog(parent), m_project(std::move(project))
{
    setWindowTitle(tr("Statuses"));
    setFixedWidth(420);
    // Deleting and restoring both ask through this function and go ahead only when it returns
    // true.
    m_confirm = [this](const QString& title, const QString& message, const QString& label) {
        return DestructiveConfirmation::ask(this, title, message, label);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 12);
    header->setSpacing(4);
    auto* title = new QLabel(tr("Statuses"), this);
    title->setFont(TextStyles::font(TextStyle::headline));
    m_header = new QLabel(this);
    m_header->setWordWrap(true);
    m_header->setFont(TextStyles::font(TextStyle::callout));
    TextStyles::setTextTone(m_header, TextTone::secondary);
    header->addWidget(title);
    header->addWidget(m_header);
    layout->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(250);
    scroll->setFrameShape(QFrame::StyledPanel);
    m_list = new QWidget(scroll);
    m_list->setAcceptDrops(true);
    // Drags over the list arrive at this dialog's eventFilter, so the list widget needs no class
    // of its own.
    m_list->installEventFilter(this);
    m_list->setBackgroundRole(QPalette::Base);
    m_list->setAutoFillBackground(true);
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(0);
    listLayout->addLayout(m_rowsLayout);
    m_empty = new QLabel(tr("No statuses. Sheets can only be No Status."), m_list);
    m_empty->setAlignment(Qt::AlignCenter);
    TextStyles::setTextTone(m_empty, TextTone::secondary);
    listLayout->addWidget(m_empty, 1);
    listLayout->addStretch();
    scroll->setWidget(m_list);
    auto* scrollBox = new QHBoxLayout;
    scrollBox->setContentsMargins(20, 0, 20, 0);
    scrollBox->addWidget(scroll);
    layout->addLayout(scrollBox, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    m_add = new QPushButton(SymbolIcons::tintedIcon(QStringLiteral("plus"), TextTone::primary),
                            tr("Add Status"), this);
    // Push buttons in a dialog are auto-default by themselves; turning that off here leaves Enter
    // to Done.
    m_add->setAutoDefault(false);
    m_restore = new QPushButton(tr("Restore Defaults"), this);
    m_restore->setAutoDefault(false);
    auto* done = new QPushButton(tr("Done"), this);
    done->setDefault(true);
    footer->addWidget(m_add);
    footer->addWidget(m_restore);
    footer->addStretch();
    footer->addWidget(done);
    layout->addLayout(footer);

    connect(m_add, &QPushButton::clicked, this, &StatusListEditor::addStatus);
    connect(m_restore, &QPushButton::clicked, this, &StatusListEditor::requestRestore);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_project.get(), &ProjectDoc::statusesChanged, this, &StatusListEditor::syncRows);
    connect(m_project.get(), &ProjectDoc::titleChanged, this, &StatusListEditor::syncRows);
    syncRows();
}

StatusListEditor::~StatusListEditor()
{
    // A field losing the focus while the dialog goes still commits its name;
    // the list must not be rebuilt from a half-destroyed editor.
    disconnect(m_project.get(), nullptr, this, nullptr);
}

QList<StatusListRow*> StatusListEditor::rows() const
{
    // m_rows is looked up by id and says nothing of the order on screen, so the order is read from
    // the layout.
    QList<StatusListRow*> ordered;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto* row = qobject_cast<StatusListRow*>(m_rowsLayout->itemAt(i)->widget()))
            ordered.append(row);
    }
    return ordered;
}

void StatusListEditor::syncRows()
{
    m_header->setText(StatusListEditing::header(m_project->title()));
    const QList<StatusDef> statuses = m_project->statuses();
    QSet<QString> listed;
    for (const StatusDef& status : statuses)
        listed.insert(status.id);
    // Rows of vanished statuses leave the layout first; otherwise they would shift the positions
    // used for inserting below.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        m_rowsLayout->removeWidget(it.value());
        it.value()->hide();
        // Deleted later because this can run inside the row's own deleteRequested signal.
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    // Rows keep their widgets through a reorder, so a name being typed stays.
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        StatusListRow* row = m_rows.value(statuses[i].id);
        if (!row) {
            row = new StatusListRow(statuses[i].id, m_project, m_list);
            connect(row, &StatusListRow::deleteRequested, this, &StatusListEditor::requestDelete);
            m_rows.insert(statuses[i].id, row);
        } else {
            m_rowsLayout->removeWidget(row);
        }
        // After step i the first i + 1 places match the project. With rows A, B, C and the new
        // order C, A, B, step 0 takes C out and puts it in front, giving C, A, B; the following
        // steps put A and B back where they are.
        m_rowsLayout->insertWidget(int(i), row);
        row->setAutoFillBackground(true);
        row->setBackgroundRole(i % 2 ? QPalette::AlternateBase : QPalette::Base);
        row->refresh();
        row->show();
    }
    m_empty->setVisible(statuses.isEmpty());
    m_restore->setEnabled(!StatusListEditing::isDefaultList(statuses));
}

void StatusListEditor::addStatus()
{
    const QString id = StatusListEditing::addNewStatus(*m_project);
    // The row is found only if the project's change signal has already run syncRows; without a
    // row, naming is not started.
    if (StatusListRow* row = m_rows.value(id))
        row->beginNaming();
}

void StatusListEditor::requestDelete(const QString& id)
{
    // A true result ends the matter without a question.
    if (StatusListEditing::deleteWithoutAsking(id, *m_project))
        return;
    // An id the project no longer knows has nothing to delete, so no question is shown.
    const std::optional<StatusDef> status = m_project->status(id);
    if (!status)
        return;
    if (m_confirm(StatusListEditing::deleteTitle(status->displayName()),
                  StatusListEditing::deleteMessage(statusUsageCount(id, *m_project)), tr("Delete")))
        deleteStatus(id, *m_project);
}

void StatusListEditor::requestRestore()
{
    // A name field commits when it loses the focus, so a half-typed name is in the project before
    // the checks below look at the list.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (StatusListEditing::restoreWithoutAsking(*m_project))
        return;
    if (m_confirm(tr("Restore the default statuses?"),
                  StatusListEditing::restoreMessage(customStatusUsageCount(*m_project)), tr("Restore Defaults")))
        StatusListEditing::restoreDefaultStatuses(*m_project);
}

// Turns the height of a drop into a place in the list. An id that is not in this project, such as
// one dragged from another project's list, is ignored.
void StatusListEditor::dropRow(const QString& id, int y)
{
    const std::optional<qsizetype> from = m_project->statusIndex(id);
    if (!from)
        return;
    qsizetype destination = 0;
    for (StatusListRow* row : rows()) {
        // Counts the rows whose middle lies above the drop, the dragged one included, giving 0 to
        // the number of rows. With three rows 30 high the middles are at 14, 44 and 74, so a drop
        // at 50 gives 2, the gap before the third row.
        if (y > row->geometry().center().y())
            ++destination;
    }
    moveStatuses({*from}, destination, *m_project);
}

bool StatusListEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types. Other
            // kinds of data are not accepted and fall through to the base class.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasFormat(StatusListRow::mimeType)) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasFormat(StatusListRow::mimeType)) {
                // The position is relative to m_list, the parent of the rows, and so compares
                // directly with their geometry in dropRow.
                dropRow(QString::fromUtf8(drop->mimeData()->data(StatusListRow::mimeType)),
                        drop->position().toPoint().y());
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StatusListEditor::commitAll()
{
    // rows() returns a separate list, so a commit that makes syncRows rearrange the layout does
    // not disturb this loop.
    for (StatusListRow* row : rows())
        row->commit();
}

// QDialog's accept and reject both end here, so names are committed when the dialog is dismissed
// with Escape as well as with Done.
void StatusListEditor::done(int result)
{
    commitAll();
    QDialog::done(result);
}
