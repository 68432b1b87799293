/*
 * Shows one status of a project and edits its name in place, sending typed text to the project
 * through StatusListEditing. m_shownName keeps the name last put in the field, and refresh()
 * compares the stored name with it to decide whether the text needs replacing. Deleting and
 * reordering are only passed on, by a signal and by a drag that both carry the status id.
 */
#include "StatusListRow.h"

#include "ProjectDoc.h"
#include "StatusListEditing.h"
#include "StatusProgress.h"
#include "StatusViews.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

StatusListRow::StatusListRow(QString id, ProjectPtr project, QWidget* parent)
    : QWidget(parent), m_id(std::move(id)), m_project(std::move(project))
{
    // If the project does not list the id, a definition made from the id alone still lets the row
    // be built.
    const StatusDef status = m_project->status(m_id).value_or(StatusDef{m_id, std::nullopt});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(8);

    auto* pie = new StatusPie(status, m_project, this);
    pie->setFixedSize(11, 11);
    layout->addWidget(pie);

    m_field = new QLineEdit(this);
    m_field->setFrame(false);
    m_field->setAccessibleName(tr("Name"));
    m_field->setPlaceholderText(builtInStatusName(m_id).value_or(QString()));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    layout->addWidget(m_field, 1);
    connect(m_field, &QLineEdit::editingFinished, this, &StatusListRow::commit);
    m_field->installEventFilter(this);

    m_usage = new QLabel(this);
    m_usage->setFont(TextStyles::font(TextStyle::callout));
    TextStyles::setTextTone(m_usage, TextTone::secondary);
    m_usage->setToolTip(tr("Sheets and groups with this status"));
    layout->addWidget(m_usage);

    auto* remove = new QToolButton(this);
    remove->setAutoRaise(true);
    remove->setIcon(SymbolIcons::tintedIcon(QStringLiteral("minus.circle"), TextTone::secondary));
    remove->setToolTip(tr("Delete “%1”").arg(status.displayName()));
    remove->setAccessibleName(remove->toolTip());
    layout->addWidget(remove);
    connect(remove, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });

    m_shownName = status.displayName();
    m_field->setText(m_shownName);
    refresh();
}

void StatusListRow::commit()
{
    // commitRow() returns the name to show, which may differ from the typed text. The field is
    // rewritten only then, because setText() moves the cursor and clears the undo history.
    m_shownName = StatusListEditing::commitRow(m_id, m_field->text(), *m_project);
    if (m_field->text() != m_shownName)
        m_field->setText(m_shownName);
}

void StatusListRow::beginNaming()
{
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

void StatusListRow::refresh()
{
    if (const std::optional<StatusDef> status = m_project->status(m_id)) {
        const QString name = status->displayName();
        // While the field has the focus, m_shownName also stays old, so a later refresh() still
        // sees the difference and can update the text.
        if (name != m_shownName && !m_field->hasFocus()) {
            m_shownName = name;
            m_field->setText(name);
        }
    }
    const qsizetype usage = statusUsageCount(m_id, *m_project);
    m_usage->setText(usage >= 1 ? QLocale().toString(qlonglong(usage)) : QString());
    m_usage->setVisible(usage >= 1);
}

bool StatusListRow::eventFilter(QObject* watched, QEvent* event)
{
    // Return in the name field commits the row; it must not reach the
    // editor's default button, which closes the sheet.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StatusListRow::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void StatusListRow::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is |dx| + |dy|: a move from (10, 10) to (14, 13) counts 7, so with a drag
    // distance of 10 no drag starts yet.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* data = new QMimeData;
    data->setData(mimeType, m_id.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    // exec() returns only when the drag ends, and its result is ignored: the row moves nothing
    // itself and leaves that to whatever accepts the drop.
    drag->exec(Qt::MoveAction);
}
