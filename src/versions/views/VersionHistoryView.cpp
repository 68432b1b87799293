/*
 * Lists a sheet's versions beside a preview and turns buttons, keys and menu entries into calls on
 * m_model, each change followed by refresh(). The selection lives in the model: refresh() rebuilds
 * the list from it, with m_refreshing raised so that the list's own signals do not write back.
 * Saving and restoring go through afterEditorFlush(), so that text still pending in the editor
 * reaches the sheet first. Questions and messages go through askName, confirm and tell, which get
 * their default dialogs in the constructor.
 */
#include "VersionHistoryView.h"

#include <QPointer>

#include "SheetRef.h"
#include "SnapshotPreview.h"
#include "TextStyles.h"
#include "VersionRowDelegate.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Returns a widget without a parent; the stacked widget it is added to takes ownership. The
// stretches above and below keep the text centred in height.
QWidget* emptyState(const QString& title, const QString& description)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->addStretch();
    auto* heading = new QLabel(title);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(description);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(text);
    TextStyles::setTextTone(text, TextTone::secondary);
    layout->addStretch();
    return box;
}

}  // namespace

// The sheet is handed to the model without std::move because its title is read again for the
// header. Widgets made here without a parent get one when the layouts are installed on the window.
// Replacements for askName, confirm and tell must be set after construction, as the body assigns
// the defaults.
VersionHistoryView::VersionHistoryView(SheetPtr sheet, ProjectPtr project, PreviewPage previewPage,
                                       AfterEditorFlush afterEditorFlush, QWidget* parent)
    : QDialog(parent)
    , m_model(sheet, std::move(project))
    , m_previewPage(std::move(previewPage))
    , m_afterEditorFlush(std::move(afterEditorFlush))
{
    setWindowTitle(tr("Version History"));
    setMinimumSize(780, 500);
    resize(880, 620);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 20, 14);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* heading = new QLabel(tr("Version History"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto* sheetTitle = new QLabel(VersionHistoryModel::sheetTitle(sheet->title()));
    TextStyles::setTextTone(sheetTitle, TextTone::secondary);
    titles->addWidget(heading);
    titles->addWidget(sheetTitle);
    header->addLayout(titles);
    header->addStretch();
    auto* save = new QPushButton(tr("Save Version…"));
    save->setToolTip(tr("Keep the sheet as it is now, with an optional name"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &VersionHistoryView::saveVersion);
    header->addWidget(save);

    m_list = new QListWidget;
    m_list->setItemDelegate(new VersionRowDelegate(m_list));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &VersionHistoryView::showContextMenu);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // refresh() empties and refills the list, which moves the current row. Without
        // m_refreshing, those moves would select in the model and start another refresh() inside
        // the first. A row of -1 means there is no current item.
        if (m_refreshing || row < 0 || row >= m_model.versions().size())
            return;
        m_model.select(m_model.versions()[row].id);
        refresh();
    });
    m_listStack = new QStackedWidget;
    // The order of the pages counts: refresh() picks them by number, 0 for the content and 1 for
    // the empty state. The preview stack below follows the same order.
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(emptyState(tr("No Versions Yet"),
        tr("Choose File ▸ Save Version (Ctrl+S) to keep this sheet as it is now. Tarnwicket also keeps a copy every few minutes while you write.")));
    m_listStack->setMinimumWidth(230);
    m_listStack->setMaximumWidth(380);

    m_preview = new SnapshotPreview;
    m_previewStack = new QStackedWidget;
    m_previewStack->addWidget(m_preview);
    m_previewStack->addWidget(emptyState(tr("Select a Version"), tr("Its text appears here.")));
    m_previewStack->setMinimumWidth(380);

    auto* split = new QSplitter;
    split->addWidget(m_listStack);
    split->addWidget(m_previewStack);
    // Extra width goes to the preview. The starting sizes add up to the window's initial width,
    // 270 + 610 = 880.
    split->setStretchFactor(1, 1);
    split->setSizes({270, 610});

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    m_delete = new QPushButton(tr("Delete…"));
    m_delete->setAutoDefault(false);
    connect(m_delete, &QPushButton::clicked, this, &VersionHistoryView::deleteSelected);
    auto* done = new QPushButton(tr("Done"));
    done->setAutoDefault(false);
    // Done rejects, so that within this class accept() is left to mean that a version was
    // restored.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    m_restore = new QPushButton(tr("Restore This Version"));
    m_restore->setDefault(true);
    connect(m_restore, &QPushButton::clicked, this, &VersionHistoryView::restoreSelected);
    footer->addWidget(m_delete);
    footer->addStretch();
    footer->addWidget(done);
    footer->addWidget(m_restore);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(split, 1);
    layout->addLayout(footer);

    askName = [this](const QString& title, const QString& message, const QString& initial) -> std::optional<QString> {
        QInputDialog prompt(this);
        prompt.setWindowTitle(title);
        prompt.setLabelText(message + QStringLiteral("\n\n") + tr("Name"));
        prompt.setTextValue(initial);
        // The button's label hangs on the title: saveVersion() passes the same translated "Save
        // Version", and another title gives "Rename". Change the two places together.
        prompt.setOkButtonText(title == tr("Save Version") ? tr("Save") : tr("Rename"));
        prompt.setCancelButtonText(tr("Cancel"));
        // QInputDialog has no call for a placeholder, so its line edit is looked up among the
        // children; if none is found, the hint is left out.
        if (auto* field = prompt.findChild<QLineEdit*>())
            field->setPlaceholderText(tr("e.g. Before the big rewrite"));
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
        // An empty text is still an answer, distinct from the nullopt of a cancelled prompt.
        return prompt.textValue();
    };
    confirm = [this](const QString& title, const QString& message, const QString& action) {
        QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Cancel, this);
        QPushButton* yes = box.addButton(action, QMessageBox::AcceptRole);
        box.exec();
        // Buttons are compared because exec() returns no meaningful code for a custom one. Escape
        // counts as Cancel and gives false.
        return box.clickedButton() == yes;
    };
    tell = [this](const QString& message) { QMessageBox::warning(this, tr("Restore This Version"), message); };

    // The model is read before refresh() shows it. If that already gave the preview a page,
    // showBlank() does nothing.
    m_model.reload();
    refresh();
    // Without a version to show, the preview still loads a page before the
    // window shows.
    m_preview->showBlank();
}

void VersionHistoryView::selectVersion(const QString& id)
{
    m_model.select(id);
    refresh();
}

// Brings the list, both stacks and the buttons in line with the model; call it after each change
// there.
void VersionHistoryView::refresh()
{
    m_refreshing = true;
    m_list->clear();
    const std::optional<QString> selected = m_model.selectedId();
    // Rows are added in the model's order, so a row number is also an index into versions(). The
    // row handler and showContextMenu() depend on that.
    for (const Snapshot& version : m_model.versions()) {
        auto* item = new QListWidgetItem(version.name.value_or(VersionHistoryModel::dateText(version.timestamp)), m_list);
        // An empty string stands for no badge, which the delegate tests for.
        item->setData(VersionRowDelegate::badgeRole, VersionHistoryModel::kindLabel(version.kind).value_or(QString()));
        item->setData(VersionRowDelegate::detailRole, VersionHistoryModel::detailLine(version));
        // Passed separately, because the display text may be a name or a date and does not tell
        // which.
        item->setData(VersionRowDelegate::namedRole, version.name.has_value());
        if (selected && version.id == *selected)
            m_list->setCurrentItem(item);
    }
    m_refreshing = false;
    m_listStack->setCurrentIndex(m_model.versions().isEmpty() ? 1 : 0);
    const bool hasSelection = m_model.selectedVersion().has_value();
    m_previewStack->setCurrentIndex(hasSelection ? 0 : 1);
    refreshPreview();
    m_delete->setEnabled(hasSelection);
    m_restore->setEnabled(hasSelection);
}

// Without a selection the last page stays loaded, hidden behind the empty state that refresh() has
// switched to.
void VersionHistoryView::refreshPreview()
{
    // The same page is not loaded again; only a new look reloads it.
    if (m_model.selectedVersion())
        m_preview->setDocument(m_previewPage(m_model.previewHtml()));
}

void VersionHistoryView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Later, once every window has the new palette the page is made from.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &VersionHistoryView::refreshPreview, Qt::QueuedConnection);
}

// Cancelling the prompt saves nothing, while an empty name still saves a version.
void VersionHistoryView::saveVersion()
{
    const std::optional<QString> name = askName(tr("Save Version"), tr("Keeps the sheet as it is now. The name is optional."), QString());
    if (!name)
        return;
    // The words just typed belong in the version.
    afterEditorFlush(m_afterEditorFlush, FlushedCommand::nameVersion, [self = QPointer<VersionHistoryView>(this), name = *name] {
        // The flush may finish after the window is gone, so the callback holds a QPointer and its
        // own copy of the name.
        if (!self)
            return;
        self->m_model.saveNewVersion(name);
        self->refresh();
    });
}

// Takes the version as an argument instead of reading the selection. The prompt starts with the
// present name, or empty for an unnamed version; an emptied field is passed on to the model, and
// only cancelling stops here.
void VersionHistoryView::renameVersion(const Snapshot& version)
{
    const std::optional<QString> name
        = askName(tr("Rename Version"), tr("Leave the name empty to remove it."), version.name.value_or(QString()));
    if (!name)
        return;
    m_model.rename(version, *name);
    refresh();
}

// Also reached by key, when nothing may be selected; the test then ends before any question is
// asked. The version is copied first, so the one deleted is the one asked about, even if the
// selection changes while the question is open.
void VersionHistoryView::deleteSelected()
{
    const std::optional<Snapshot> version = m_model.selectedVersion();
    if (!version || !confirm(tr("Delete this version?"), tr("The version moves to the Trash."), tr("Delete")))
        return;
    m_model.deleteAndReselect(*version);
    refresh();
}

// Asks, waits for the editor's flush, then restores the copy taken at the start, so a later change
// of selection does not change what is restored.
void VersionHistoryView::restoreSelected()
{
    const std::optional<Snapshot> version = m_model.selectedVersion();
    if (!version)
        return;
    const QString message = tr("The sheet's text is replaced with the version from %1. The current text is kept as a version first, so you can switch back.")
                                .arg(VersionHistoryModel::dateText(version->timestamp, QLocale(),
                                                                    VersionHistoryModel::DatePlacement::inSentence));
    if (!confirm(tr("Restore this version?"), message, tr("Restore")))
        return;
    // The Before Restore copy is read from the file: the words just typed
    // must be in it. The window stays open to say why a restore did not happen.
    afterEditorFlush(m_afterEditorFlush, FlushedCommand::restoreVersion,
                     [self = QPointer<VersionHistoryView>(this), version = *version] {
        if (!self)
            return;
        // The returned text is a problem; nothing returned means success, and the window closes.
        // After a problem the versions are read again, with the failed one's id handed to the
        // model.
        if (const std::optional<QString> problem = self->m_model.restore(version)) {
            self->tell(*problem);
            self->m_model.reload(version.id);
            self->refresh();
            return;
        }
        self->accept();
    });
}

void VersionHistoryView::keyPressEvent(QKeyEvent* event)
{
    // The focus test keeps these keys from deleting a version while a button has the focus. Other
    // keys go on to QDialog, which handles Escape and Return.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_list->hasFocus()) {
        deleteSelected();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VersionHistoryView::showContextMenu(const QPoint& at)
{
    QListWidgetItem* item = m_list->itemAt(at);
    if (!item)
        return;
    // Copied before selectVersion(), whose refresh() clears the list and deletes the item under
    // the pointer. After that call, item must not be used.
    const Snapshot version = m_model.versions()[m_list->row(item)];
    // Restore and Delete in the menu act on the model's selection, so the clicked row has to
    // become it first.
    selectVersion(version.id);
    QMenu menu(this);
    menu.addAction(tr("Restore This Version…"), this, &VersionHistoryView::restoreSelected);
    menu.addAction(version.name ? tr("Rename…") : tr("Name Version…"), this, [this, version] { renameVersion(version); });
    menu.addSeparator();
    menu.addAction(tr("Delete…"), this, &VersionHistoryView::deleteSelected);
    // A scroll area reports this position in its viewport's coordinates, so it is the viewport
    // that maps it to the screen.
    menu.exec(m_list->viewport()->mapToGlobal(at));
}
